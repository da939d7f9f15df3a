#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace led {

// What the process may still allocate: the smallest of what its address-space limit
// (RLIMIT_AS) leaves above its current size (VmSize), what the system has available
// (MemAvailable) and what the memory cgroups along the process's cgroup path leave (see
// CgroupMemoryRoom). Without a limit, or where a figure cannot be read, that figure does
// not count; with none, there is no bound.
std::optional<std::uint64_t> AvailableMemory();

// The same from the figures themselves: the limit in bytes (nullopt: unlimited) and the
// contents of /proc/self/status and /proc/meminfo (empty: not known).
std::optional<std::uint64_t> AvailableMemoryFrom(std::optional<std::uint64_t> addressSpaceLimit,
                                                 std::string_view selfStatus, std::string_view memInfo);

// What the memory cgroups leave the process, the tightest along its path from its own
// cgroup up to the hierarchy's root: under cgroup v1 memory.limit_in_bytes minus
// memory.usage_in_bytes, under v2 the lower of memory.max and memory.high minus
// memory.current. `selfCgroup` and `mountInfo` are the contents of /proc/self/cgroup and
// /proc/self/mountinfo; `read` gives a file's contents by its path ("" where there is
// none). nullopt where no cgroup limits the memory.
std::optional<std::uint64_t> CgroupMemoryRoom(std::string_view selfCgroup, std::string_view mountInfo,
                                              const std::function<std::string(const std::string&)>& read);

// True when `bytes` more can be allocated.
bool MemoryAvailableFor(std::uint64_t bytes);

// Replaces what AvailableMemory() reads, for tests; nullopt reads the system again.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// Tells the user that a step needs more memory than there is, in the program's message
// box over the owner's window, with the title and text of UsedToolkitWords().
void ShowOutOfMemoryBox(QWidget* owner);

}  // namespace led
