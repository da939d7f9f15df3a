// The font configuration loaded beside the application's creation: on another core when
// there is one, not at all with one core, and done when wait() returns.
#include <sched.h>

#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

#include "app/font_config_preload.h"

namespace {

std::atomic<bool> g_loaded{false};
std::thread::id g_loaderThread;
int g_loaderCores = 0;

void RecordLoad()
{
    // Gives a wait() that does not wait the time to return first.
    for (int i = 0; i < 1000; ++i) sched_yield();
    g_loaderThread = std::this_thread::get_id();
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    g_loaderCores = CPU_COUNT(&set);
    g_loaded = true;
}

// Gives the calling thread back the cores it had, however the case ends.
class KeepCores {
public:
    KeepCores() { sched_getaffinity(0, sizeof cores_, &cores_); }
    ~KeepCores() { sched_setaffinity(0, sizeof cores_, &cores_); }
    KeepCores(const KeepCores&) = delete;
    KeepCores& operator=(const KeepCores&) = delete;

private:
    cpu_set_t cores_;
};

std::vector<int> AllowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
    return cores;
}

}  // namespace

class FontConfigPreloadTest : public QObject {
    Q_OBJECT
private slots:
    void loadsOnAnotherCore_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<bool>("started");
        QTest::newRow("one core: Qt loads it itself") << 1 << false;
        QTest::newRow("two cores") << 2 << true;
        QTest::newRow("every core") << 0 << true;
    }
    void loadsOnAnotherCore()
    {
        QFETCH(int, cores);
        QFETCH(bool, started);
        const KeepCores keep;
        const std::vector<int> allowed = AllowedCores();
        if (allowed.size() < 2 || int(allowed.size()) < cores) QSKIP("needs more cores than this process may use");
        if (cores > 0) {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (int i = 0; i < cores; ++i) CPU_SET(allowed[std::size_t(i)], &some);
            QVERIFY(sched_setaffinity(0, sizeof some, &some) == 0);
        }
        g_loaded = false;
        g_loaderThread = {};
        g_loaderCores = 0;
        {
            led::FontConfigPreload preload(RecordLoad);
            QCOMPARE(preload.started(), started);
            preload.wait();
            QVERIFY(!preload.started());
            QCOMPARE(g_loaded.load(), started);
        }
        if (started) {
            QVERIFY(g_loaderThread != std::this_thread::get_id());
            // Started away from its creator's core, the loader may then use every core its
            // creator may.
            QCOMPARE(g_loaderCores, cores > 0 ? cores : int(allowed.size()));
        }
    }
};

QTEST_APPLESS_MAIN(FontConfigPreloadTest)
#include "font_config_preload_test.moc"
