#include <QApplication>

#include "test_suites.h"

// One program for the toolkit's test classes; the exit code counts the failed suites.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (auto* run : {RunCp1252Tests, RunMemoTests, RunTextViewTests, RunBitButtonTests, RunDefaultButtonTests,
                      RunUpDownTests, RunMessageBoxTests, RunTimerTests, RunWindowPositionTests})
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed;
}
