#include "toolkit/memory_check.h"

#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/message_box.h"
#include "toolkit/toolkit_words.h"

namespace led {

namespace {

std::optional<std::uint64_t> g_testAvailable;
bool g_testing = false;

// The figure in kB after "name:" at the start of a line, in bytes.
std::optional<std::uint64_t> KilobytesField(std::string_view text, std::string_view name)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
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

std::string ReadWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::uint64_t> AddressSpaceLimit()
{
    rlimit limit{};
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
        const std::uint64_t left = *addressSpaceLimit > *size ? *addressSpaceLimit - *size : 0;
        available = available ? std::min(*available, left) : left;
    }
    return available;
}

std::optional<std::uint64_t> AvailableMemory()
{
    if (g_testing) return g_testAvailable;
    const std::optional<std::uint64_t> limit = AddressSpaceLimit();
    // The process's own size is read only where a limit makes it count.
    return AvailableMemoryFrom(limit, limit ? ReadWhole("/proc/self/status") : std::string(),
                               ReadWhole("/proc/meminfo"));
}

bool MemoryAvailableFor(std::uint64_t bytes)
{
    const std::optional<std::uint64_t> available = AvailableMemory();
    return !available || bytes <= *available;
}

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
