// Times the chart data on large inputs: the votes of two games of N rows
// each (histogram, correlation, a comparison view, the summary), and the
// data chart of a game list whose column holds C distinct values.
//
//   bench_charts [ROWS] [CATEGORIES]    default 100,000 rows, 5,000 values

#include "analysis/datachart.h"
#include "analysis/votecompare.h"
#include "common/textfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

QString WriteVotes(const QString &folder, const QString &name, int rows, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList lines = {u"\"user\";\"vote\";\"comment\";\"game_id\""_s};
    lines.reserve(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const int user = random.bounded(rows * 2);
        const double vote = random.bounded(1, 21) / 2.0;
        lines.append(u"\"user"_s + QString::number(user) + u"\";"_s + QString::number(vote) +
                     u";\"a comment\";000013"_s);
    }
    const QString file = folder + u'/' + name;
    WriteFileAtomic(file, EncodeLines(lines, true));
    return file;
}

void Time(const char *what, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Wall time only, in whole milliseconds, including anything the lambda does before or after
    // the measured call.
    std::printf("%-40s %8lld ms\n", what, timer.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi with no check: text that is not a number gives 0.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int categories = argc > 2 ? std::atoi(argv[2]) : 5000;
    QTemporaryDir dir;
    const QString a = WriteVotes(dir.path(), u"a.csv"_s, rows, 1);
    const QString b = WriteVotes(dir.path(), u"b.csv"_s, rows, 2);
    std::printf("votes: two files of %d rows\n", rows);
    // Every result is added into sink and printed at the end, so no measured call is left with an
    // unused result.
    int sink = 0;
    Time("histogram of one game", [&] { sink += LoadVoteHistogram(a).arVotes[8]; });
    Time("correlation matrix", [&] { sink += LoadCorrelation(a, b).cell(8, 8); });
    Time("votes 1 (only 2)", [&] { sink += CompareVotes(a, b, true).users; });
    Time("summary of two games, extended", [&] {
        sink += int(VoteSummary({u"A"_s, u"B"_s}, {a, b}, true).size());
    });
    Time("summary of three games", [&] {
        sink += int(VoteSummary({u"A"_s, u"B"_s, u"A2"_s}, {a, b, a}, false).size());
    });

    QStringList games = {u"id,name,family,playingtime"_s};
    // Four games per distinct value, each in two families: i % C and (i * 7) % C. With C = 5000,
    // game 1000 falls in Family 1000 and Family 2000. The playing time runs from 30 to 119.
    for (int i = 0; i < categories * 4; ++i)
        games.append(u"%1,Game%1,\"Family %2\\13\\Family %3\",%4"_s.arg(i)
                         .arg(i % categories)
                         .arg((i * 7) % categories)
                         .arg(30 + i % 90));
    Settings settings = Settings::defaults(dir.path() + u'/');
    DataChartRequest request;
    request.horiz = 2;
    request.vert = 3;
    request.sorting = ChartSorting::Descending;
    std::printf("data chart: %d games, %d distinct values\n", categories * 4, categories);
    Time("categories with average, sorted",
         [&] { sink += int(BuildDataChart(games, request, settings).points.size()); });
    std::printf("(%d)\n", sink);
    return 0;
}
