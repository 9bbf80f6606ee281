#include "platform/core/OomScoreGuard.h"

#include "platform/core/MemInfo.h"
#include "platform/core/Numbers.h"

#include <cstdio>
#include <limits>
#include <utility>

namespace {

bool WriteScore(const std::string &path, int value) noexcept {
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fprintf(file, "%d", value) > 0;
    return std::fclose(file) == 0 && written;
}

} // namespace

std::optional<int> ParseOomScoreAdj(std::string_view text) noexcept {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const auto magnitude = ParseDecimal(text);
    if (!magnitude || *magnitude > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int value = static_cast<int>(*magnitude);
    return negative ? -value : value;
}

OomScoreGuard::OomScoreGuard(std::string path) noexcept : path_(std::move(path)) {
    try {
        before_ = ParseOomScoreAdj(ReadSmallFile(path_.c_str()));
    } catch (...) {
        before_.reset(); // no memory even to read the figure: leave it alone
    }
    if (before_ && *before_ != kMostLikelyToBeKilled && !WriteScore(path_, kMostLikelyToBeKilled)) {
        before_.reset();
    }
}

OomScoreGuard::~OomScoreGuard() {
    if (before_ && *before_ != kMostLikelyToBeKilled) {
        // Can only fail below the privileged floor, which the earlier value
        // never is; the raised value then stays, which is merely cautious.
        (void)WriteScore(path_, *before_);
    }
}
