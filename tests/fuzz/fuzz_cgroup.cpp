// libFuzzer target: the cgroup readers behind the heap's limit. The input is
// split at NUL bytes into mountinfo, /proc/self/cgroup and the text every
// cgroup file reads as.
#include "platform/core/MemoryLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view NextPart(std::string_view &rest) {
    const auto end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view mountInfo = NextPart(rest);
    const std::string_view procSelfCgroup = NextPart(rest);
    const std::string fileText(rest);

    int reads = 0;
    const FileReader read = [&](const std::string &path) -> std::optional<std::string> {
        constexpr int kMostReads = 100000;
        if (++reads > kMostReads || path.empty()) {
            std::abort(); // the walk up the hierarchy always ends
        }
        return fileText;
    };
    const auto room = CgroupMemoryRoom(mountInfo, procSelfCgroup, read);
    const auto limit = ParseCgroupLimit(fileText);
    if (room && limit && *room > *limit) {
        std::abort(); // the room never exceeds the limit of the cgroup's own level
    }
    (void)ParseCgroupStat(fileText, "inactive_file");
    return 0;
}
