#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ledtest {

// A byte string from byte values, for bytes a string literal would have to escape.
std::string Bytes(std::initializer_list<int> values);

// The bytes in double quotes for failure messages: printable ASCII as is, other bytes as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace ledtest
