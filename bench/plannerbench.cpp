// Times the table planner ("Pick games") at the size of a big games night:
// GAMERS gamers (12 by default, half of them site gamers with rated
// collections and play logs) over TABLES tables (3) with GAMES candidate
// games (500), votes and history on, so each run makes its 100 attempts.
// Prints the first run (which reads the gamers' files) and the median and
// worst of the RUNS runs after it (20), as wall-clock and processor time; then
// the same for a list where only one game in twenty suits any table size, so
// most candidates are drawn in vain.
//
//   bench_planner [GAMES] [GAMERS] [TABLES] [RUNS]

#include "analysis/tableplanner.h"
#include "common/textfile.h"
#include "quietrun.h"
#include "site/downloader.h"
#include "state/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Result lines: every game best for one size and recommended for its
// neighbours; with sparse only every twentieth game marks any size at all.
QStringList Games(int count, bool sparse, QRandomGenerator &rng)
{
    QString header = u"id,name,image,exp,basegame,playingtime"_s;
    for (int n = 1; n <= 20; ++n)
        header += u',' + QString::number(n) + u"player"_s;
    QStringList lines{header};
    for (int i = 1; i <= count; ++i) {
        const int best = 2 + int(rng.bounded(4));
        const bool marks = !sparse || i % 20 == 0;
        QString line = QString::number(1000 + i) + u",\"Game "_s + QString::number(i) +
                       u"\",{},N,0,"_s + QString::number(15 + 15 * int(rng.bounded(8)));
        for (int n = 1; n <= 20; ++n) {
            const QString mark = !marks                    ? u"N"_s
                                 : n == best               ? u"B"_s
                                 : std::abs(n - best) == 1 ? u"R"_s
                                                           : u"N"_s;
            line += u',' + mark;
        }
        lines.append(line);
    }
    return lines;
}

void WriteGamerFiles(const QString &folder, const QString &gamer, int games, QRandomGenerator &rng)
{
    QByteArray votes = "<items>\n";
    for (int i = 1; i <= games; ++i)
        if (rng.bounded(10) < 7)
            votes += "<item objectid=\"" + QByteArray::number(1000 + i) +
                     "\"><stats><rating value=\"" + QByteArray::number(1 + rng.bounded(10)) +
                     "\"/></stats></item>\n";
    WriteFileAtomic(folder + gamer + u"_vote.xml"_s, votes + "</items>\n");
    QByteArray plays = "<plays total=\"150\">\n";
    for (int p = 0; p < 150; ++p)
        plays += "<play id=\"" + QByteArray::number(p) + "\" date=\"20" +
                 QByteArray::number(15 + rng.bounded(10)) + "-0" +
                 QByteArray::number(1 + rng.bounded(9)) + "-1" +
                 QByteArray::number(rng.bounded(10)) +
                 "\" quantity=\"1\"><item name=\"G\" objectid=\"" +
                 QByteArray::number(1000 + 1 + rng.bounded(games)) + "\"/></play>\n";
    WriteFileAtomic(folder + gamer + u"_play001.xml"_s, plays + "</plays>\n");
    WriteFileAtomic(folder + gamer + u"_play002.xml"_s, "<plays total=\"150\"></plays>\n");
}

struct Timing
{
    double wall = 0, cpu = 0;
};

void Report(const char *what, const Timing &first, std::vector<Timing> runs, int tables, int valid)
{
    std::sort(runs.begin(), runs.end(), [](auto &a, auto &b) { return a.wall < b.wall; });
    const Timing &median = runs[runs.size() / 2];
    const Timing &worst = runs.back();
    std::printf("%-34s first %7.1f ms (cpu %7.1f)   median %7.1f ms (cpu %7.1f)   worst %7.1f "
                "ms (cpu %7.1f)   tables %d, plans found %d/%zu\n",
                what, first.wall, first.cpu, median.wall, median.cpu, worst.wall, worst.cpu, tables,
                valid, runs.size());
}

void Measure(const char *what, int games, int gamers, int tables, int runs, bool sparse)
{
    QTemporaryDir dir;
    Session session(dir.path() + u'/');
    QDir().mkpath(session.settings.dataFolder(session.settings.userpath));
    const QString userFolder = session.settings.dataFolder(session.settings.userpath);
    QRandomGenerator rng(1234);
    bench::QuietRun run;
    OfflineDownloader offline;
    TablePlanner planner(session, run, offline);
    planner.setList(Games(games, sparse, rng));
    QStringList site, others;
    for (int g = 0; g < gamers; ++g) {
        const QString name = u"gamer%1"_s.arg(g + 1);
        if (g < gamers / 2) {
            site.append(name);
            WriteGamerFiles(userFolder, name, games, rng);
        } else {
            others.append(name);
        }
    }
    TableSettings settings;
    settings.table_number = tables;
    settings.bestrec = 1;
    int shownTables = 0, valid = 0;
    const auto once = [&] {
        const double c0 = CpuMs();
        QElapsedTimer timer;
        timer.start();
        const PlanOutcome out = planner.Execute(site, others, settings, rng);
        Timing t{timer.nsecsElapsed() / 1e6, CpuMs() - c0};
        if (out.status == PlanOutcome::Status::Done) {
            ++valid;
            shownTables = int(out.plan.tables.size());
        }
        return t;
    };
    const Timing first = once();
    valid = 0;
    std::vector<Timing> timings;
    for (int i = 0; i < runs; ++i)
        timings.push_back(once());
    Report(what, first, timings, shownTables, valid);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto arg = [&](int i, int fallback) {
        return args.size() > i ? args[i].toInt() : fallback;
    };
    const int games = arg(1, 500), gamers = arg(2, 12), tables = arg(3, 3), runs = arg(4, 20);
    std::printf("Table planner: %d games, %d gamers (%d of the site), %d tables, 100 attempts a "
                "run\n",
                games, gamers, gamers / 2, tables);
    Measure("every game marks its sizes", games, gamers, tables, runs, false);
    Measure("one game in twenty marks any", games, gamers, tables, runs, true);
    return 0;
}
