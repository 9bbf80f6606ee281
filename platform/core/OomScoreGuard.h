#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char *kOomScoreAdjPath = "/proc/self/oom_score_adj";
inline constexpr int kMostLikelyToBeKilled = 1000;

// While it lives, the out-of-memory killer picks this process before the
// user's other programs; when it goes, the value the process had is put back.
// An unprivileged process may lower oom_score_adj again as far as the floor
// its last privileged setter left (0 by default), never below: the value it
// started with is always at or above that floor, so the restore succeeds.
class OomScoreGuard {
public:
    explicit OomScoreGuard(std::string path = kOomScoreAdjPath) noexcept;
    ~OomScoreGuard();
    OomScoreGuard(const OomScoreGuard &) = delete;
    OomScoreGuard &operator=(const OomScoreGuard &) = delete;

    // The value read before raising it; none when it could not be read, and
    // then nothing is raised or put back.
    [[nodiscard]] const std::optional<int> &Before() const noexcept { return before_; }

private:
    std::string path_;
    std::optional<int> before_;
};

// "-500\n" -> -500; none for anything but an optionally signed decimal line.
[[nodiscard]] std::optional<int> ParseOomScoreAdj(std::string_view text) noexcept;
