/*
 * Feeds fixed texts to the memory calculation and compares exact byte counts, then asks about the
 * running process itself. The closing test replaces the measured figure with one of its own; that
 * replacement outlives the call, so the test has to clear it before it ends.
 */
#include <QTest>

#include <cstdint>
#include <optional>

#include "toolkit/memory_check.h"

using Bytes = std::optional<std::uint64_t>;
Q_DECLARE_METATYPE(Bytes)

class MemoryCheckTest : public QObject {
    Q_OBJECT
private slots:
    void availableMemory_data()
    {
        QTest::addColumn<Bytes>("limit");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<Bytes>("available");
        const QByteArray status = "Name:\tled-matrix\nVmPeak:\t  600000 kB\nVmSize:\t  500000 kB\nVmRSS:\t 90000 kB\n";
        const QByteArray meminfo = "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    8000000 kB\n";
        const std::uint64_t K = 1024;
        QTest::newRow("no limit: what the system has") << Bytes() << status << meminfo << Bytes(8000000 * K);
        // VmSize is what counts against the limit: 600000 - 500000 leaves 100000 kB. Using VmPeak
        // would give 0, and VmRSS 510000.
        QTest::newRow("the limit leaves less") << Bytes(600000 * K) << status << meminfo << Bytes(100000 * K);
        QTest::newRow("the system has less") << Bytes(90000000 * K) << status << meminfo << Bytes(8000000 * K);
        // 400000 - 500000 would wrap to a huge value in unsigned arithmetic, so the result must
        // stop at 0.
        QTest::newRow("over the limit already") << Bytes(400000 * K) << status << meminfo << Bytes(0);
        QTest::newRow("no MemAvailable line")
            << Bytes(600000 * K) << status << QByteArray("MemFree: 5 kB\n") << Bytes(100000 * K);
        // An empty result means unknown, which differs from the 0 of a used-up limit.
        QTest::newRow("nothing readable") << Bytes(600000 * K) << QByteArray() << QByteArray() << Bytes();
        QTest::newRow("a field that only starts alike")
            << Bytes() << status << QByteArray("MemAvailableX: 5 kB\nMemAvailable: 7 kB\n") << Bytes(7 * K);
        QTest::newRow("a garbled figure") << Bytes() << status << QByteArray("MemAvailable: lots\n") << Bytes();
    }
    void availableMemory()
    {
        QFETCH(Bytes, limit);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, meminfo);
        QFETCH(Bytes, available);
        QCOMPARE(led::AvailableMemoryFrom(limit, status.toStdString(), meminfo.toStdString()), available);
    }

    void processHasSomeMemory()
    {
        // The real figures: this test process can allocate a megabyte.
        QVERIFY(led::MemoryAvailableFor(1 << 20));
    }

    void testingFigureCounts()
    {
        led::SetAvailableMemoryForTesting(100);
        QVERIFY(led::MemoryAvailableFor(100));
        // The bound is inclusive: 100 bytes fit in 100, 101 do not.
        QVERIFY(!led::MemoryAvailableFor(101));
        led::SetAvailableMemoryForTesting(std::nullopt);
        QVERIFY(led::MemoryAvailableFor(101));
    }
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(MemoryCheckTest)
#include "memory_check_test.moc"
