#include "MemInfo.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr std::uint64_t kBytesPerKiB = 1024;

std::uint64_t SaturatingMultiply(std::uint64_t value, std::uint64_t factor) noexcept {
    return value > UINT64_MAX / factor ? UINT64_MAX : value * factor;
}

std::string_view TrimLeft(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// "  1234 kB" -> bytes; digits only (a sign makes the line unreadable).
std::optional<std::uint64_t> ParseFigure(std::string_view rest) {
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() < '0' || rest.front() > '9') {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        const auto digit = static_cast<std::uint64_t>(rest.front() - '0');
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        rest.remove_prefix(1);
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest == "\r") {
        return value; // a bare count
    }
    if (rest.substr(0, 2) == "kB") {
        return SaturatingMultiply(value, kBytesPerKiB);
    }
    return std::nullopt;
}

} // namespace

MemInfoFigures ParseMemInfo(std::string_view text) {
    MemInfoFigures figures;
    const std::array<std::pair<std::string_view, std::optional<std::uint64_t> MemInfoFigures::*>, 10> fields{{
        {"MemTotal", &MemInfoFigures::memTotal},
        {"MemFree", &MemInfoFigures::memFree},
        {"MemAvailable", &MemInfoFigures::memAvailable},
        {"Buffers", &MemInfoFigures::buffers},
        {"Cached", &MemInfoFigures::cached},
        {"SwapTotal", &MemInfoFigures::swapTotal},
        {"SwapFree", &MemInfoFigures::swapFree},
        {"CommitLimit", &MemInfoFigures::commitLimit},
        {"Committed_AS", &MemInfoFigures::committedAs},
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
        const std::uint64_t add = part.value_or(0);
        sum = sum > UINT64_MAX - add ? UINT64_MAX : sum + add;
    }
    return sum;
}

std::string ReadSmallFile(const char *path) {
    std::string text;
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return text;
    }
    constexpr std::size_t kChunk = 4096;
    constexpr std::size_t kMaxSize = 1 << 20; // nothing under /proc we read is larger
    std::array<char, kChunk> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0 && text.size() < kMaxSize) {
        text.append(buffer.data(), got);
    }
    std::fclose(file);
    return text;
}
