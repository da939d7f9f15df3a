/*
 * Estimates how many bytes the process can still take and answers whether a given amount fits.
 * Three sources are combined by taking the smallest: the system's available memory, what is left
 * under the address space limit, and the room in the memory cgroups that hold the process. A
 * source that can't be read or sets no limit drops out as nullopt, so it never counts as zero. The
 * parsing functions take file contents as text, or a reader callback, and AvailableMemory feeds
 * them from /proc. A test figure, once set, replaces the whole estimate.
 */
#include "toolkit/memory_check.h"

#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/message_box.h"
#include "toolkit/toolkit_words.h"

namespace led {

namespace {

// Meaningful only while g_testing is true; SetAvailableMemoryForTesting sets the two together.
std::optional<std::uint64_t> g_testAvailable;
bool g_testing = false;

// The figure in kB after "name:" at the start of a line, in bytes.
std::optional<std::uint64_t> KilobytesField(std::string_view text, std::string_view name)
{
    // For "MemAvailable:   2048 kB" the name and colon are cut, the blanks skipped, and 2048 *
    // 1024 = 2097152 returned. The unit itself is not looked at.
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a line break ends at the text's end; `at` then passes the size and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon is required right after the name, so a longer field name that merely starts
        // with it doesn't match.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
        line.remove_prefix(name.size() + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        std::uint64_t kb = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
        if (error != std::errc() || rest == line.data()) return std::nullopt;
        return kb * 1024;
    }
    return std::nullopt;
}

// Reads to the end of the stream rather than asking for a size, since files in /proc report a size
// of 0. A file that can't be opened gives "", which the parsers here turn into nullopt.
std::string ReadWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::uint64_t> AddressSpaceLimit()
{
    rlimit limit{};
    // rlim_cur is the soft limit, the one the kernel enforces.
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return std::uint64_t(limit.rlim_cur);
}

}  // namespace

std::optional<std::uint64_t> AvailableMemoryFrom(std::optional<std::uint64_t> addressSpaceLimit,
                                                 std::string_view selfStatus, std::string_view memInfo)
{
    std::optional<std::uint64_t> available = KilobytesField(memInfo, "MemAvailable");
    const std::optional<std::uint64_t> size = KilobytesField(selfStatus, "VmSize");
    if (addressSpaceLimit && size) {
        // Clamped at 0, because the unsigned difference would wrap to a huge figure once the size
        // has reached the limit. With a limit of 4 GiB, a size of 1 GiB and 8 GiB available, 3 GiB
        // is left and wins.
        const std::uint64_t left = *addressSpaceLimit > *size ? *addressSpaceLimit - *size : 0;
        available = available ? std::min(*available, left) : left;
    }
    return available;
}

namespace {

// Empty parts are kept, so "0::/a" split by ':' gives "0", "" and "/a", and an empty text gives
// one empty part. The parts point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(by, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

// A figure alone in a file (trailing line break allowed); nullopt for "max", nothing or
// anything else.
std::optional<std::uint64_t> Figure(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12 kB" stops at the blank and is refused, as is "max",
    // which has no digits.
    if (error != std::errc() || rest != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Where a cgroup hierarchy is mounted: the mount point and the cgroup path at it.
struct Mount {
    std::string point;
    std::string root;
};

std::optional<Mount> FindMount(std::string_view mountInfo, bool v2)
{
    for (const std::string_view line : Split(mountInfo, '\n')) {
        // The fields before " - " vary in number, so the line is split there and each side is
        // counted from its own start: root and mount point at 3 and 4 on the left, type and
        // options at 0 and 2 on the right.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const std::vector<std::string_view> head = Split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> tail = Split(line.substr(dash + 3), ' ');
        if (head.size() < 5 || tail.size() < 3) continue;
        if (v2 ? tail[0] != "cgroup2" : tail[0] != "cgroup") continue;
        if (!v2) {
            const std::vector<std::string_view> options = Split(tail[2], ',');
            // In v1 each hierarchy has its own mount, all of type "cgroup"; the options tell which
            // one carries the memory controller.
            if (std::find(options.begin(), options.end(), "memory") == options.end()) continue;
        }
        return Mount{std::string(head[4]), std::string(head[3])};
    }
    return std::nullopt;
}

}  // namespace

// Returns the smallest room found in any memory cgroup from the process's own up to the mount's
// root, or nullopt where none has a readable limit. `read` must give "" or other non-numeric text
// for a file that doesn't exist, as levels without limit files are expected.
std::optional<std::uint64_t> CgroupMemoryRoom(std::string_view selfCgroup, std::string_view mountInfo,
                                              const std::function<std::string(const std::string&)>& read)
{
    std::optional<std::uint64_t> room;
    const auto keep = [&room](std::optional<std::uint64_t> limit, std::optional<std::uint64_t> used) {
        if (!limit) return;
        // An unknown usage leaves the whole limit as room; a usage at or above the limit leaves 0.
        // A limit of 100 with 70 used gives 30, and a parent of 50 with 45 used then lowers the
        // result to 5.
        const std::uint64_t left = used && *used < *limit ? *limit - *used : (used ? 0 : *limit);
        room = room ? std::min(*room, left) : left;
    };
    for (const std::string_view line : Split(selfCgroup, '\n')) {
        // "id:controllers:path"; v2 is "0::path".
        const std::vector<std::string_view> fields = Split(line, ':');
        // Also passes over the empty piece that Split yields after the last line break.
        if (fields.size() < 3 || fields[2].empty() || fields[2][0] != '/') continue;
        const bool v2 = fields[0] == "0" && fields[1].empty();
        if (!v2) {
            const std::vector<std::string_view> controllers = Split(fields[1], ',');
            if (std::find(controllers.begin(), controllers.end(), "memory") == controllers.end()) continue;
        }
        const std::optional<Mount> mount = FindMount(mountInfo, v2);
        if (!mount) continue;
        // The path below the mount's own root, walked up to that root.
        std::string path(fields[2]);
        // A mount may show only a subtree, as in a container: with root "/box" and path
        // "/box/app", the directory below the mount point is "/app".
        if (mount->root != "/") {
            if (path.compare(0, mount->root.size(), mount->root) != 0) continue;
            path.erase(0, mount->root.size());
        }
        // A parent's limit binds all its children together, so every level counts: "/a/b" is read
        // first, then "/a", then the mount point itself.
        for (;;) {
            while (path.size() > 1 && path.back() == '/') path.pop_back();
            const std::string dir = mount->point + (path == "/" ? "" : path);
            if (v2) {
                const std::optional<std::uint64_t> current = Figure(read(dir + "/memory.current"));
                keep(Figure(read(dir + "/memory.max")), current);
                // memory.high is where the kernel starts to throttle and reclaim, below the hard
                // memory.max, so the lower of the two decides.
                keep(Figure(read(dir + "/memory.high")), current);
            } else {
                keep(Figure(read(dir + "/memory.limit_in_bytes")), Figure(read(dir + "/memory.usage_in_bytes")));
            }
            if (path.empty() || path == "/") break;
            path.erase(path.rfind('/'));
            if (path.empty()) path = "/";
        }
    }
    return room;
}

std::optional<std::uint64_t> AvailableMemory()
{
    // Comes before any file is read, so a test gets the same answer on every machine.
    if (g_testing) return g_testAvailable;
    const std::optional<std::uint64_t> limit = AddressSpaceLimit();
    // The process's own size is read only where a limit makes it count.
    std::optional<std::uint64_t> available =
        AvailableMemoryFrom(limit, limit ? ReadWhole("/proc/self/status") : std::string(), ReadWhole("/proc/meminfo"));
    const std::optional<std::uint64_t> cgroup =
        CgroupMemoryRoom(ReadWhole("/proc/self/cgroup"), ReadWhole("/proc/self/mountinfo"),
                         [](const std::string& path) { return ReadWhole(path.c_str()); });
    if (cgroup) available = available ? std::min(*available, *cgroup) : *cgroup;
    return available;
}

// Where nothing is known the answer is true, so a missing /proc doesn't block the caller. The
// figure is a snapshot and reserves nothing: an allocation after a true answer can still fail.
bool MemoryAvailableFor(std::uint64_t bytes)
{
    const std::optional<std::uint64_t> available = AvailableMemory();
    return !available || bytes <= *available;
}

// Passing nullopt ends the override and brings back the real estimate; it can't stand for
// "unknown". 0 is a valid figure and makes every request above 0 bytes fail.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes)
{
    g_testing = bytes.has_value();
    g_testAvailable = bytes;
}

void ShowOutOfMemoryBox(QWidget* owner)
{
    const ToolkitWords& words = UsedToolkitWords();
    ShowMessageBox(owner, QString::fromUtf8(words.outOfMemoryTitle), QString::fromUtf8(words.outOfMemoryText));
}

}  // namespace led
