#pragma once

#include <cstdlib>
#include <memory>

namespace led {

// Owns a reply (or error) that libxcb allocated with malloc and leaves to the caller to free.
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeXcbReply>;

}  // namespace led
