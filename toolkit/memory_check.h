#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string_view>

namespace led {

// What the process may still allocate: the smaller of what its address-space limit
// (RLIMIT_AS) leaves above its current size (VmSize) and what the system has available
// (MemAvailable). Without a limit, or where a figure cannot be read, that figure does not
// count; with neither, there is no bound.
std::optional<std::uint64_t> AvailableMemory();

// The same from the figures themselves: the limit in bytes (nullopt: unlimited) and the
// contents of /proc/self/status and /proc/meminfo (empty: not known).
std::optional<std::uint64_t> AvailableMemoryFrom(std::optional<std::uint64_t> addressSpaceLimit,
                                                 std::string_view selfStatus, std::string_view memInfo);

// True when `bytes` more can be allocated.
bool MemoryAvailableFor(std::uint64_t bytes);

// Replaces what AvailableMemory() reads, for tests; nullopt reads the system again.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// Tells the user that a step needs more memory than there is, in the program's message
// box over the owner's window, with the title and text of UsedToolkitWords().
void ShowOutOfMemoryBox(QWidget* owner);

}  // namespace led
