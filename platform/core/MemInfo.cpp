#include "platform/core/MemInfo.h"

#include "platform/core/Numbers.h"

#include <array>
#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

constexpr std::uint64_t kBytesPerKiB = 1024;

std::string_view TrimLeft(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// "  1234 kB" -> bytes; digits only (a sign makes the line unreadable).
std::optional<std::uint64_t> ParseFigure(std::string_view rest) {
    rest = TrimLeft(rest);
    const auto value = TakeDecimal(rest);
    if (!value) {
        return std::nullopt;
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest == "\r") {
        return value; // a bare count
    }
    if (rest.substr(0, 2) == "kB") {
        return SaturatingMultiply(*value, kBytesPerKiB);
    }
    return std::nullopt;
}

} // namespace

MemInfoFigures ParseMemInfo(std::string_view text) {
    MemInfoFigures figures;
    const std::array<std::pair<std::string_view, std::optional<std::uint64_t> MemInfoFigures::*>, 8> fields{{
        {"MemTotal", &MemInfoFigures::memTotal},
        {"MemFree", &MemInfoFigures::memFree},
        {"MemAvailable", &MemInfoFigures::memAvailable},
        {"Buffers", &MemInfoFigures::buffers},
        {"Cached", &MemInfoFigures::cached},
        {"SwapTotal", &MemInfoFigures::swapTotal},
        {"SwapFree", &MemInfoFigures::swapFree},
        {"VmallocTotal", &MemInfoFigures::vmallocTotal},
    }};

    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        for (const auto &[fieldName, member] : fields) {
            // The first readable line of a name wins; later duplicates are ignored.
            if (name == fieldName && !(figures.*member)) {
                figures.*member = ParseFigure(line.substr(colon + 1));
            }
        }
    }
    return figures;
}

std::optional<std::uint64_t> AvailablePhysical(const MemInfoFigures &figures) {
    if (figures.memAvailable) {
        return figures.memAvailable;
    }
    if (!figures.memFree && !figures.buffers && !figures.cached) {
        return std::nullopt;
    }
    std::uint64_t sum = 0;
    for (const auto &part : {figures.memFree, figures.buffers, figures.cached}) {
        sum = SaturatingAdd(sum, part.value_or(0));
    }
    return sum;
}

#if !defined(_WIN32)
namespace {
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kMaxFileSize = std::size_t{1} << 20; // nothing under /proc we read is larger
} // namespace

std::string ReadSmallFile(const char *path) {
    std::string text;
    // O_NONBLOCK: opening a FIFO does not wait for a writer, and reading it
    // (or any file that supports it) does not wait for data.
    const int file = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        return text;
    }
    std::array<char, kChunk> buffer{};
    while (text.size() < kMaxFileSize) {
        const ssize_t got = ::read(file, buffer.data(), buffer.size());
        if (got > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the end, nothing more for now (EAGAIN), or an error
        }
    }
    ::close(file);
    return text;
}
#endif
