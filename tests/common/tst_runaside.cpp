// Work run aside: every piece at once, the front end served meanwhile, and
// whatever a piece threw handed back once all of them have ended.
#include "common/runaside.h"
#include "fakerun.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace tabulon;

namespace {

// Waits until the condition holds, for at most ten seconds; false if it
// never did.
template <typename Condition> bool waitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

class TestRunAside : public QObject
{
    Q_OBJECT
private slots:
    void piecesRunTogetherWhileEventsAreServed()
    {
        test::FakeRunControl run;
        std::atomic<int> started = 0;
        std::atomic<int> turns = 0;
        run.onProcessEvents = [&](int) { ++turns; };
        bool firstSawSecond = false;
        bool secondSawTurns = false;
        // The first piece ends only once the second has begun, and the
        // second only once the caller has served events twice: run one
        // after the other, or with the caller blocked, neither could.
        RunAside(run, {
                          [&] {
                              ++started;
                              firstSawSecond = waitFor([&] { return started == 2; });
                          },
                          [&] {
                              ++started;
                              secondSawTurns = waitFor([&] { return turns >= 2; });
                          },
                      });
        QVERIFY(firstSawSecond);
        QVERIFY(secondSawTurns);
        QCOMPARE(started.load(), 2);
    }

    void failureComesBackAfterEveryPieceEnded()
    {
        test::FakeRunControl run;
        std::atomic<bool> otherEnded = false;
        QString caught;
        try {
            RunAside(run, {
                              [] { throw std::runtime_error("disk full"); },
                              [&] {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                  otherEnded = true;
                              },
                          });
        } catch (const std::runtime_error &e) {
            caught = QString::fromUtf8(e.what());
        }
        QCOMPARE(caught, QStringLiteral("disk full"));
        QVERIFY(otherEnded);
    }
};

QTEST_GUILESS_MAIN(TestRunAside)
#include "tst_runaside.moc"
