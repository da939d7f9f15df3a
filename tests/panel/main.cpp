/*
 * Runs the panel test classes in turn under one QApplication and ORs their results, so a failure
 * in one survives later passes.
 */
#include <QApplication>
#include <QByteArray>

#include "panel_test_support.h"

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin while being built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    status |= RunLampGridTests(argc, argv);
    status |= RunLampPanelTests(argc, argv);
    status |= RunTestSweepTests(argc, argv);
    status |= RunLampDescriptionTests(argc, argv);
    status |= RunRunningLightTests(argc, argv);
    return status;
}
