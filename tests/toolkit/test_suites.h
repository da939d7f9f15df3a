#pragma once

// Each test file runs its Qt Test class through one of these; main() runs them all.
int RunBitButtonTests(int argc, char** argv);
int RunCp1252Tests(int argc, char** argv);
int RunDefaultButtonTests(int argc, char** argv);
int RunMemoTests(int argc, char** argv);
int RunMessageBoxTests(int argc, char** argv);
int RunTextViewTests(int argc, char** argv);
int RunTimerTests(int argc, char** argv);
int RunUpDownTests(int argc, char** argv);
int RunWindowPositionTests(int argc, char** argv);

#include <QByteArray>
#include <QTest>

#include <string>

// Byte strings in failure messages: printable ASCII as is, other bytes as \xNN.
namespace QTest {
template <>
inline char* toString(const std::string& bytes)
{
    QByteArray out = "\"";
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '\\')
            out += char(b);
        else
            out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    out += '"';
    return qstrdup(out.constData());
}
}  // namespace QTest
