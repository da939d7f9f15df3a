/*
 * Checks how much memory a process may still take, by feeding the functions under test made-up
 * texts in the kernel's formats instead of the machine's real files. Each table slot lists inputs
 * beside the expected number of bytes, and the slot of the same name fetches one row at a time and
 * compares. An empty optional stands for "no figure can be told", which is kept apart from 0, "no
 * room left". The last two slots use the process-wide query instead, first with the real figures
 * and then with a figure set for the test, which has to be taken back afterwards.
 */
#include <QTest>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "toolkit/memory_check.h"

using Bytes = std::optional<std::uint64_t>;
// Lets QTest carry the optional through addColumn and QFETCH. It has to stand at global scope,
// outside any namespace.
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
        // Three sizes that differ, so a row shows which one is counted: with a limit of 600000 kB
        // the expected 100000 kB is only reached by subtracting VmSize, not VmPeak or VmRSS.
        const QByteArray status = "Name:\tled-matrix\nVmPeak:\t  600000 kB\nVmSize:\t  500000 kB\nVmRSS:\t 90000 kB\n";
        // MemFree is far smaller than MemAvailable, so reading the wrong line would give 1000 kB
        // instead of 8000000 kB.
        const QByteArray meminfo = "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    8000000 kB\n";
        const std::uint64_t K = 1024;
        QTest::newRow("no limit: what the system has") << Bytes() << status << meminfo << Bytes(8000000 * K);
        QTest::newRow("the limit leaves less") << Bytes(600000 * K) << status << meminfo << Bytes(100000 * K);
        // The limit leaves 90000000 - 500000 = 89500000 kB, more than the system's 8000000 kB; the
        // smaller of the two counts.
        QTest::newRow("the system has less") << Bytes(90000000 * K) << status << meminfo << Bytes(8000000 * K);
        // 400000 - 500000 would wrap round in unsigned arithmetic to a huge figure, so the result
        // has to stop at 0.
        QTest::newRow("over the limit already") << Bytes(400000 * K) << status << meminfo << Bytes(0);
        // With the system's figure missing, the limit alone still gives an answer.
        QTest::newRow("no MemAvailable line")
            << Bytes(600000 * K) << status << QByteArray("MemFree: 5 kB\n") << Bytes(100000 * K);
        // A limit without a known VmSize says nothing about what is left, so the result is empty
        // rather than the whole limit.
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

    // The cgroups along the process's path, from tables of files as the kernel shows them.
    void cgroupRoom_data()
    {
        QTest::addColumn<QByteArray>("selfCgroup");
        QTest::addColumn<QByteArray>("mountInfo");
        QTest::addColumn<QStringList>("files");  // path, contents, path, contents, ...
        QTest::addColumn<Bytes>("room");
        // The fourth field is the cgroup at the root of the mount and the fifth the mount point.
        // The cpu line is there to be passed over.
        const QByteArray v1Mounts =
            "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
            "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";
        const QByteArray v1Self = "5:cpu:/\n4:memory:/a/b\n0::/\n";
        const QString v1 = QStringLiteral("/sys/fs/cgroup/memory");
        // Taken as an ordinary number, not as a mark for "none": the row without limits expects
        // this figure less the usage of 5, hence 9223372036854771707.
        const QString unlimited = QStringLiteral("9223372036854771712\n");
        QTest::newRow("v1, its own limit")
            << v1Self << v1Mounts << QStringList{v1 + "/a/b/memory.limit_in_bytes", "800000000\n",
                                                 v1 + "/a/b/memory.usage_in_bytes", "300000000\n",
                                                 v1 + "/a/memory.limit_in_bytes",   unlimited,
                                                 v1 + "/a/memory.usage_in_bytes",   "300000000\n"}
            << Bytes(500000000);
        // The process's own cgroup leaves 500000000, its parent 1000000000 - 900000000 =
        // 100000000. The least room along the path decides, not the lowest limit.
        QTest::newRow("v1, a parent's limit is tighter")
            << v1Self << v1Mounts << QStringList{v1 + "/a/b/memory.limit_in_bytes", "800000000\n",
                                                 v1 + "/a/b/memory.usage_in_bytes", "300000000\n",
                                                 v1 + "/a/memory.limit_in_bytes",   "1000000000\n",
                                                 v1 + "/a/memory.usage_in_bytes",   "900000000\n"}
            << Bytes(100000000);
        QTest::newRow("v1, over the limit")
            << v1Self << v1Mounts
            << QStringList{v1 + "/a/b/memory.limit_in_bytes", "100\n", v1 + "/a/b/memory.usage_in_bytes", "200\n"}
            << Bytes(0);
        QTest::newRow("v1, no limit anywhere")
            << v1Self << v1Mounts
            << QStringList{v1 + "/memory.limit_in_bytes", unlimited, v1 + "/memory.usage_in_bytes", "5\n"}
            << Bytes(9223372036854771707ull);
        // The table does hold a limit file at the usual place, yet the result is empty: the path
        // has to come from the mount list and must not be assumed.
        QTest::newRow("v1, the memory controller not mounted")
            << v1Self << QByteArray("37 36 0:33 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n")
            << QStringList{v1 + "/a/b/memory.limit_in_bytes", "100\n"} << Bytes();
        // The mount shows /outer as its root, so that part is cut from /outer/inner and the files
        // are looked up under /inner: 1000 - 400 = 600.
        QTest::newRow("v1, mounted at a cgroup of its own (a container)")
            << QByteArray("4:memory:/outer/inner\n")
            << QByteArray("40 36 0:36 /outer /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n")
            << QStringList{v1 + "/inner/memory.limit_in_bytes", "1000\n", v1 + "/inner/memory.usage_in_bytes", "400\n"}
            << Bytes(600);
        const QByteArray v2Mounts = "46 36 0:42 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
        const QByteArray v2Self = "0::/user.slice/app.scope\n";
        const QString v2 = QStringLiteral("/sys/fs/cgroup/user.slice");
        QTest::newRow("v2, memory.max") << v2Self << v2Mounts
                                        << QStringList{v2 + "/app.scope/memory.max",     "800000000\n",
                                                       v2 + "/app.scope/memory.high",    "max\n",
                                                       v2 + "/app.scope/memory.current", "200000000\n"}
                                        << Bytes(600000000);
        // The lower of the two bounds counts: 500000000 - 200000000, not 800000000 - 200000000.
        QTest::newRow("v2, memory.high lower")
            << v2Self << v2Mounts << QStringList{v2 + "/app.scope/memory.max",     "800000000\n",
                                                 v2 + "/app.scope/memory.high",    "500000000\n",
                                                 v2 + "/app.scope/memory.current", "200000000\n"}
            << Bytes(300000000);
        QTest::newRow("v2, the slice's limit")
            << v2Self << v2Mounts
            << QStringList{v2 + "/app.scope/memory.max", "max\n",       v2 + "/app.scope/memory.current", "200000000\n",
                           v2 + "/memory.max",           "250000000\n", v2 + "/memory.current",           "240000000\n"}
            << Bytes(10000000);
        // The word "max" sets no bound, so unlike v1 with its huge number the result is empty.
        QTest::newRow("v2, no limits") << v2Self << v2Mounts
                                       << QStringList{v2 + "/app.scope/memory.max", "max\n",
                                                      v2 + "/app.scope/memory.current", "1\n"}
                                       << Bytes();
        QTest::newRow("nothing readable") << QByteArray() << QByteArray() << QStringList() << Bytes();
        QTest::newRow("garbled lines") << QByteArray("memory\n::\n4:memory:\n") << v1Mounts << QStringList() << Bytes();
    }
    void cgroupRoom()
    {
        QFETCH(QByteArray, selfCgroup);
        QFETCH(QByteArray, mountInfo);
        QFETCH(QStringList, files);
        QFETCH(Bytes, room);
        std::map<std::string, std::string> fs;
        // Takes the list two by two; the test on i + 1 keeps a path without contents from reading
        // past the end.
        for (int i = 0; i + 1 < files.size(); i += 2) fs[files[i].toStdString()] = files[i + 1].toStdString();
        const auto read = [&fs](const std::string& path) {
            const auto at = fs.find(path);
            // A file that is not in the table reads as empty text, which is how rows leave out
            // files of a cgroup on the path.
            return at == fs.end() ? std::string() : at->second;
        };
        QCOMPARE(led::CgroupMemoryRoom(selfCgroup.toStdString(), mountInfo.toStdString(), read), room);
    }

    void processHasSomeMemory()
    {
        // The real figures: this test process can allocate a megabyte.
        QVERIFY(led::MemoryAvailableFor(1 << 20));
    }

    void testingFigureCounts()
    {
        // The set figure replaces the real one for the whole process. The bound is inclusive: 100
        // of 100 bytes are granted, 101 are not.
        led::SetAvailableMemoryForTesting(100);
        QVERIFY(led::MemoryAvailableFor(100));
        QVERIFY(!led::MemoryAvailableFor(101));
        // Takes the figure back, so that 101 bytes, refused just before, are granted again.
        led::SetAvailableMemoryForTesting(std::nullopt);
        QVERIFY(led::MemoryAvailableFor(101));
    }
};

QTEST_GUILESS_MAIN(MemoryCheckTest)
#include "memory_check_test.moc"
