// Times the spreadsheet export ("Save as Excel") of a result of N generated
// games (default 10,000) with the loader's usual 80 columns: reading the
// result into the spreadsheet table, then writing the .xlsx; and, for
// comparison, a template export and the catalogue with Italian labels.
//
//   build/bin/bench_export [N]
#include "common/textfile.h"
#include "consumers/exports.h"
#include "consumers/tdm.h"
#include "quietrun.h"
#include "state/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// Processor time of the process so far, user and system, in milliseconds:
// on a busy machine the wall clock also counts the time others had.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds of user and system time are summed separately; 1 s + 0 s with
    // 600,000 + 500,000 µs gives 1,000 + 1,100 = 2,100 ms.
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// 31 named columns, 20 player columns and 5 more make 56. Each row below gives the same 31 values
// first, then the marks, then the 5 tail values.
QStringList generate(int games)
{
    QStringList header = {
        u"id"_s,          u"name"_s,          u"designer"_s,     u"publisher"_s,
        u"artist"_s,      u"yearpublished"_s, u"minplayers"_s,   u"maxplayers"_s,
        u"playingtime"_s, u"minplaytime"_s,   u"maxplaytime"_s,  u"age"_s,
        u"usersrated"_s,  u"average"_s,       u"bayesaverage"_s, u"rank"_s,
        u"rank_wg"_s,     u"numcomments"_s,   u"numweights"_s,   u"averageweight"_s,
        u"stddev"_s,      u"median"_s,        u"owned"_s,        u"trading"_s,
        u"wanting"_s,     u"wishing"_s,       u"userrating"_s,   u"image"_s,
        u"category"_s,    u"mechanic"_s,      u"comment"_s};
    for (int n = 1; n <= 20; ++n)
        header << QString::number(n) + u"player"_s;
    header << u"description"_s << u"exp"_s << u"expansions"_s << u"price"_s << u"family"_s;
    QStringList lines{header.join(u',')};
    // A fixed seed, so every run exports identical rows.
    QRandomGenerator random(11);
    const QString description =
        u"\"A trading game of harbours and lanterns. Players build routes, trade goods "
        "and race to light the old harbour before the night is over.\\13\\Contains 120 "
        "cards, 60 tiles and a board.\""_s;
    const char *marks[] = {"N", "P", "R", "B"};
    for (int i = 1; i <= games; ++i) {
        QStringList v;
        v << QString::number(100000 + i) << u"\"Game Zoë %1\""_s.arg(i)
          << u"\"Mirela Voss, Jan Łukasz\""_s << u"\"Brightmoor Spiele\""_s << u"\"Ilse Marnix\""_s
          << QString::number(1960 + random.bounded(65)) << QString::number(1 + random.bounded(3))
          << QString::number(2 + random.bounded(6)) << u"90"_s << u"45"_s << u"90"_s << u"10"_s
          << QString::number(random.bounded(90000)) << u"7.21"_s << u"7.08125"_s
          << QString::number(random.bounded(20000)) << u"0"_s << u"5028"_s << u"1072"_s
          << u"2.3100"_s << u"1.34366"_s << u"0"_s << u"27473"_s << u"421"_s << u"415"_s
          << u"1461"_s << u"7.5"_s << u"\"/home/user/img/%1.jpg\""_s.arg(100000 + i)
          << u"\"Economic\\13\\Nautical\""_s << u"\"Tile Placement\\13\\Set Collection\""_s
          << u"\"nice one\""_s;
        // Each player column gets one of the four marks, drawn uniformly.
        for (int n = 0; n < 20; ++n)
            v << QString::fromLatin1(marks[random.bounded(4)]);
        v << description << (i % 5 == 0 ? u"Y"_s : u"N"_s) << u"\"1234\\13\\5678\""_s
          << u"%1.%2"_s.arg(random.bounded(90)).arg(random.bounded(100), 2, 10, QChar(u'0'))
          << u"\"Harbours\""_s;
        lines << v.join(u',');
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and qMax raises it to 1.
    const int games = argc > 1 ? qMax(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    Session session(dir.path() + u'/');
    // Written where the session's settings place the result, which is the path LoadExcel reads
    // back below.
    SaveTextFile(generate(games), session.settings.dataPath(session.settings.result), true);
    SaveTextFile({u"<p>§ {{1}} ({{5}}) {{2}}</p>"_s}, dir.filePath(u"expHTML.txt"_s), true);

    // The clock starts before the table is loaded. "total" therefore covers load and write, and
    // the write alone is total - loaded.
    bench::QuietRun run(true);
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = cpuMs();
    TDM dm;
    dm.ProgressBar = &run;
    if (!dm.LoadExcel(session.settings.dataPath(session.settings.result)))
        return 1;
    const qint64 loaded = timer.elapsed();
    const ExportOutcome xlsx = RunExcelExport(session, dm, run);
    if (!xlsx.ok)
        return 1;
    const qint64 total = timer.elapsed();
    const qint64 cpu = cpuMs() - cpuStart;

    timer.restart();
    // Each export result is checked, and any failure ends the run with 1 before anything is
    // printed.
    if (!RunTemplateExport(session, run, dir.filePath(u"expHTML.txt"_s)).ok)
        return 1;
    // restart() returns the time since the last start and starts again, so the template export is
    // timed without a second clock.
    const qint64 templ = timer.restart();
    if (!RunDezuExport(session, run).ok)
        return 1;
    const qint64 dezu = timer.elapsed();

    // Read after all three exports, so the peak covers the whole run. ru_maxrss counts kilobytes
    // on Linux, hence the division by 1024 for megabytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The column count is the loaded table's, not the header's.
    std::printf("games: %d, columns: %d\n", games, dm.tbExcel.columnCount());
    std::printf("xlsx: load table %lld ms, write %lld ms, total %lld ms (processor time %lld ms), "
                "file %.1f MB\n",
                static_cast<long long>(loaded), static_cast<long long>(total - loaded),
                static_cast<long long>(total), static_cast<long long>(cpu),
                QFileInfo(xlsx.file).size() / 1048576.0);
    std::printf("template export: %lld ms, DEZU: %lld ms\n", static_cast<long long>(templ),
                static_cast<long long>(dezu));
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
