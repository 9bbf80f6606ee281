#pragma once

// Runs a freeing pass in a child process, so that limits set for it (address
// space, cgroup) touch nothing else, and reports what happened.

#include "freeing/MemFree.h"
#include "platform/core/Heap.h"
#include "tests/support/WaitingPassSink.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

struct PassReport {
    std::int64_t ticks = 0;
    std::int64_t ends = 0;
    std::int64_t requests = 0;
    std::int64_t grantedBytes = 0; // of the request that succeeded
    std::int64_t releases = 0;
};

// A heap with its requests and releases counted.
class CountedHeap final : public ByteHeap {
public:
    explicit CountedHeap(ByteHeap &inner) : inner_(inner) {}
    void BeginPass() noexcept override { inner_.BeginPass(); }
    void EndPass() noexcept override { inner_.EndPass(); }
    std::byte *Allocate(std::uint64_t byteCount) override {
        ++requests;
        std::byte *block = inner_.Allocate(byteCount);
        if (block != nullptr) {
            grantedBytes = static_cast<std::int64_t>(byteCount);
        }
        return block;
    }
    void Release(std::byte *block, std::uint64_t byteCount) noexcept override {
        ++releases;
        inner_.Release(block, byteCount);
    }
    std::int64_t requests = 0;
    std::int64_t grantedBytes = 0;
    std::int64_t releases = 0;

private:
    ByteHeap &inner_;
};

// Runs a manual pass of megabytes on heap, in this process.
inline PassReport RunPass(ByteHeap &heap, std::int32_t megabytes) {
    CountedHeap counted(heap);
    auto sink = std::make_shared<WaitingPassSink>();
    MemFree worker(PassSettings{true, megabytes, 1}, sink, counted);
    worker.Resume();
    sink->WaitForEnd();
    worker.WaitFor();
    return {sink->Ticks(), sink->Ends(), counted.requests, counted.grantedBytes, counted.releases};
}

// Forks; the child runs prepare() (false: exit 3), then a pass on the system
// heap. Empty when the child failed; the reason goes to failure.
inline std::optional<PassReport> RunPassInChild(const std::function<bool()> &prepare, std::int32_t megabytes,
                                                std::string &failure) {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0) {
        failure = "pipe failed";
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        failure = "fork failed";
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        if (!prepare()) {
            _exit(3);
        }
        const PassReport report = RunPass(SystemHeap(), megabytes);
        const bool written = write(fds[1], &report, sizeof(report)) == sizeof(report);
        _exit(written ? 0 : 4);
    }
    close(fds[1]);
    PassReport report;
    const auto got = read(fds[0], &report, sizeof(report));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        failure = "child ended by signal " + std::to_string(WTERMSIG(status));
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != 0 || got != static_cast<ssize_t>(sizeof(report))) {
        failure = "child exited with status " + std::to_string(WEXITSTATUS(status));
        return std::nullopt;
    }
    return report;
}
