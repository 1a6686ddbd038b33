// Times the pairwise ranking at the size of a large collection: GAMES games
// (2,000 by default) with DUELS recorded duels (20,000), then MEASURED
// further duels through the model alone and through the window, each with
// the refresh of the ranking list. Prints the median, 99th percentile and
// worst time per step, as wall-clock time and as the thread's processor time
// (the latter does not grow when other programs share the machine).
//
//   bench_rank [GAMES] [DUELS] [MEASURED]   (run by bench/run_rank_bench.sh)

#include "analysis/frmsort.h"
#include "analysis/rankgames.h"
#include "analysis/ranks.h"
#include "prompter.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// Wall-clock and processor milliseconds of a series of steps.
struct Series
{
    std::vector<double> wall, cpu;
    void add(const Series &a, const Series &b)
    {
        wall.push_back(a.wall.back() + b.wall.back());
        cpu.push_back(a.cpu.back() + b.cpu.back());
    }
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void timed(Series &series, const std::function<void()> &step)
{
    QElapsedTimer timer;
    const double cpu = threadCpuMs();
    timer.start();
    step();
    series.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    series.cpu.push_back(threadCpuMs() - cpu);
}

double once(const std::function<void()> &step)
{
    Series s;
    timed(s, step);
    return s.wall.back();
}

void report(const char *what, const Series &series)
{
    const auto line = [](const char *kind, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("    %-4s median %7.3f ms  p99 %7.3f ms  worst %7.3f ms\n", kind,
                    ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                    ms.back());
    };
    std::printf("%s (%zu steps)\n", what, series.wall.size());
    line("wall", series.wall);
    line("cpu", series.cpu);
}

// A duel the way a person decides it: the game they like better wins, mostly.
void duel(TRankList &list, QRandomGenerator &random)
{
    const int a = list.GetRandom();
    const int b = list.GetRandomOther(a);
    const bool aWins =
        (list.GetID(a) + int(random.bounded(400))) > (list.GetID(b) + int(random.bounded(400)));
    list.Fight(aWins ? a : b, aWins ? b : a);
}

// Every line of the ranking, as a view showing all of it would ask for them.
qsizetype buildAllLines(const TRankList &list)
{
    qsizetype chars = 0;
    int number = 0;
    for (int at : RankingPositions(list))
        chars += RankingLine(++number, list.GetName(at), list.GetID(at)).size();
    return chars;
}

class SilentPrompter : public gui::Prompter
{
public:
    void message(QWidget *, const QString &, MessageKind) override {}
    bool askYesNo(QWidget *, const QString &) override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int games = args.value(1, u"2000"_s).toInt();
    const int duels = args.value(2, u"20000"_s).toInt();
    const int measured = std::max(1, args.value(3, u"2000"_s).toInt());
    QRandomGenerator random(1);

    // Twenty pictures of the site's standard size, shared by the games, and
    // every tenth game without one.
    QTemporaryDir dir;
    for (int p = 0; p < 20; ++p) {
        QImage picture(800, 600 + 10 * p, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(p * 18, 160, 200));
        picture.save(dir.filePath(u"%1.jpg"_s.arg(p)), "JPEG", 85);
    }
    TRankList list;
    list.Seed(1);
    for (int i = 1; i <= games; ++i)
        list.Add(i * 7, u"Generated game number %1 with a name of usual length"_s.arg(i),
                 i % 10 == 0 ? u"{}"_s : dir.filePath(u"%1.jpg"_s.arg(i % 20)));
    const double recordAll = once([&] {
        for (int d = 0; d < duels; ++d)
            duel(list, random);
    });
    std::printf("%d games, %d duels recorded in %.1f ms\n", games, duels, recordAll);

    const QString file = dir.filePath(u"bench.ini"_s);
    QString error;
    bool written = false;
    const double saveMs = once([&] { written = list.Save(file, nullptr, &error); });
    std::printf("rank file saved in %.1f ms%s\n", saveMs, written ? "" : " (failed)");
    TRankList loaded;
    RankFileStatus status;
    const double loadMs = once([&] { status = loaded.Load(file); });
    std::printf("rank file loaded in %.1f ms: %d games%s\n", loadMs, loaded.GetNum(),
                status.ok() ? "" : " (failed)");

    Series fight, refresh, both;
    for (int d = 0; d < measured; ++d) {
        timed(fight, [&] { duel(list, random); });
        timed(refresh, [&] { buildAllLines(list); });
        both.add(fight, refresh);
    }
    report("model: duel update", fight);
    report("model: ranking refresh, every line built", refresh);
    report("model: duel update and ranking refresh", both);

    // The window: a key press runs the duel, the refresh of the ranking list
    // and the next pair with its pictures; drawing follows.
    SilentPrompter prompter;
    gui::TfrmSort window(prompter);
    window.LoadRanks(file);
    window.ListUpdate();
    window.PrepareFight();
    window.show();
    QApplication::processEvents();
    QAction *win1 = window.findChild<QAction *>(u"actWin1"_s);
    QAction *win2 = window.findChild<QAction *>(u"actWin2"_s);
    Series command, paint, step, update;
    for (int d = 0; d < measured; ++d) {
        QAction *pick = random.bounded(2) ? win1 : win2;
        timed(command, [&] { pick->trigger(); });
        timed(paint, [&] {
            window.repaint(); // the ranking list and both contenders drawn anew
            QApplication::processEvents();
        });
        step.add(command, paint);
    }
    report("window: duel, ranking refresh, next pair", command);
    report("window: drawing the whole window", paint);
    report("window: a key press until drawn", step);
    for (int d = 0; d < measured; ++d)
        timed(update, [&] { window.ListUpdate(); });
    report("window: ranking refresh (ListUpdate) alone", update);
    std::printf("ranking list: %d lines\n",
                window.findChild<QListView *>(u"lbGames"_s)->model()->rowCount());
    window.hide();
    return 0;
}
