#pragma once

#include <QTest>

#include <string>

#include "support/bytes.h"

// Byte strings in Qt Test failure messages, written as ledtest::Printable writes them.
namespace QTest {
template <>
inline char* toString(const std::string& bytes)
{
    return qstrdup(ledtest::Printable(bytes).c_str());
}
}  // namespace QTest
