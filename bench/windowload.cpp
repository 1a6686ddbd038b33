// Times "Load games" in the window on a prepared program folder (cached game
// documents, an ID list, airplane mode), as a person sees it: the wall and
// processor time of the load, the longest time the window handled no event
// (sampled by a 5 ms timer) during the load and at its end, the time to the
// first paint of the game list when the window opens on the result the load
// wrote, and the peak memory.
//
//   bench_windowload HOME   (run by bench/run_loader_bench.sh under Xvfb)

#include "mainwindow.h"
#include "prompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Nobody answers: messages go to the error stream, questions get "no".
class QuietPrompter : public gui::Prompter
{
public:
    void message(QWidget *, const QString &text, MessageKind) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool askYesNo(QWidget *, const QString &) override { return false; }
    bool askRetryIgnore(QWidget *, const QString &) override { return false; }
};

// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    qint64 paintedAt = -1;
    const QElapsedTimer *clock = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = clock->elapsed();
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until done() or the bound.
template <typename Done> bool spinUntil(Done done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_windowload HOME\n");
        return 2;
    }
    QString home = QString::fromLocal8Bit(argv[1]);
    if (!home.endsWith(u'/'))
        home += u'/';

    {
        gui::TfrmMain w(home);
        w.setPrompter(std::make_unique<QuietPrompter>());
        w.show();
        spinUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }, 10000);
        QAction *start = w.findChild<QAction *>(u"actStart"_s);
        if (!start) {
            std::fprintf(stderr, "no actStart\n");
            return 1;
        }
        QElapsedTimer clock;
        std::vector<qint64> ticks;
        // What the status line said at each tick: names the step before a gap.
        std::vector<QString> said;
        const auto *status = w.findChild<QLabel *>(u"labCurrent"_s);
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ticks.push_back(clock.elapsed());
            said.push_back(status ? status->text() : QString());
        });
        clock.start();
        timer.start();
        const double cpu0 = cpuSeconds();
        start->trigger();
        const qint64 loadMs = clock.elapsed();
        const double loadCpu = cpuSeconds() - cpu0;
        // The end of the load: until the game list has been drawn and the
        // window is idle again.
        spinUntil([&] { return clock.elapsed() > loadMs + 500; }, 5000);
        timer.stop();
        qint64 gapDuring = 0, gapEnd = 0, gapDuringAt = 0;
        QString gapDuringAfter;
        int longGaps = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            const qint64 gap = ticks[i] - ticks[i - 1];
            longGaps += gap > 50 ? 1 : 0;
            if (ticks[i] > loadMs) {
                gapEnd = std::max(gapEnd, gap);
            } else if (gap > gapDuring) {
                gapDuring = gap;
                gapDuringAt = ticks[i - 1];
                gapDuringAfter = said[i - 1];
            }
        }
        const auto *list = w.findChild<QAbstractItemView *>(u"meRes"_s);
        const int rows = list && list->model() ? list->model()->rowCount() : -1;
        std::printf("window load: %.3f s wall, %.3f s CPU, %d list rows (%s)\n", loadMs / 1000.0,
                    loadCpu, rows, status ? qPrintable(status->text()) : "");
        std::printf("longest gap between events: %lld ms during the load, %lld ms at its end\n",
                    static_cast<long long>(gapDuring), static_cast<long long>(gapEnd));
        // Where in the load the longest gap began tells a slow step (a
        // large game, the files written at the end) from the machine.
        std::printf("the longest gap during the load began %.3f s into it (%.0f %%); %d gaps "
                    "over 50 ms; the status line said before it: %s\n",
                    gapDuringAt / 1000.0, loadMs > 0 ? 100.0 * gapDuringAt / loadMs : 0.0, longGaps,
                    qPrintable(gapDuringAfter));
    }
    {
        QElapsedTimer clock;
        PaintWatch watch;
        watch.clock = &clock;
        clock.start();
        gui::TfrmMain w(home);
        w.setPrompter(std::make_unique<QuietPrompter>());
        auto *list = w.findChild<QAbstractScrollArea *>(u"meRes"_s);
        if (list)
            list->viewport()->installEventFilter(&watch);
        w.show();
        spinUntil([&] { return watch.paintedAt >= 0; }, 30000);
        if (list)
            list->viewport()->removeEventFilter(&watch);
        std::printf("first paint of the game list on an existing result: %.3f s\n",
                    watch.paintedAt / 1000.0);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
