// Times the games table and the game filter on a generated result file of
// N games (default 10,000): loading the table, applying a filter of five
// conditions, and a few hostile filters.
//
//   build/bin/bench_gamestable [N]
#include "common/commatext.h"
#include "common/textfile.h"
#include "consumers/filterexpr.h"
#include "consumers/gamefilter.h"
#include "consumers/tdm.h"
#include "loader/resultcolumns.h"
#include "loader/resultfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// A value of the kind the loader writes for that field.
QString valueFor(const QString &field, int game, QRandomGenerator &random)
{
    static const QStringList words = {u"Harbour"_s, u"Tides"_s,  u"Dice"_s,   u"Trading"_s,
                                      u"Empire"_s,  u"Castle"_s, u"Rivers"_s, u"Caf&eacute;"_s};
    auto word = [&] { return words.at(random.bounded(int(words.size()))); };
    if (field == u"id"_s)
        return QString::number(game);
    if (field == u"name"_s || field == u"designer"_s || field == u"publisher"_s ||
        field == u"artist"_s || field == u"comment"_s)
        return u'"' + word() + u' ' + word() + u'"';
    if (field == u"category"_s || field == u"mechanic"_s || field == u"family"_s ||
        field == u"domain"_s || field == u"name_others"_s)
        return u'"' + word() + u"\\13\\"_s + word() + u"\\13\\"_s + word() + u'"';
    if (field == u"description"_s)
        return u"\""_s + QString(u"A \\34\\game\\34\\ of "_s + word() + u". "_s).repeated(20) +
               u'"';
    if (field == u"image"_s)
        return u"\"{}\""_s;
    if (field == u"yearpublished"_s)
        return QString::number(1950 + random.bounded(75));
    if (field == u"average"_s || field == u"bayesaverage"_s || field == u"averageweight"_s)
        return QString::number(random.bounded(1000) / 100.0, 'f', 2);
    if (field == u"exp"_s)
        return random.bounded(4) == 0 ? u"Y"_s : u"N"_s;
    if (field.endsWith(u"_name"_s) || field == u"tags"_s)
        return u"\"\""_s;
    return QString::number(random.bounded(500));
}

// Wall time and the process's own CPU time: on a machine shared with other
// work the two differ, and the CPU time is what the code costs.
struct Timer
{
    QElapsedTimer wall;
    double cpuStart = 0;
    static double cpu()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + ts.tv_nsec / 1e9;
    }
    void restart()
    {
        wall.restart();
        cpuStart = cpu();
    }
    QByteArray text() const
    {
        return QByteArray::number(wall.nsecsElapsed() / 1e9, 'f', 3) + " s (cpu " +
               QByteArray::number(cpu() - cpuStart, 'f', 3) + " s)";
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: bench_gamestable [N]\n");
        return 2;
    }
    QTemporaryDir dir;
    Settings settings = Settings::defaults(dir.path() + u'/');
    settings.descri = true;
    const QStringList fields = ResultFieldNames(settings);
    QRandomGenerator random(1);
    QStringList result{fields.join(u',')};
    for (int g = 1; g <= n; ++g) {
        QStringList values;
        for (const QString &f : fields)
            values.append(valueFor(f, g, random));
        result.append(values.join(u','));
    }
    const QString file = dir.filePath(u"result.txt"_s);
    SaveResultFile(result, file, true);
    std::printf("%d games, %d fields, %.1f MB\n", n, int(fields.size()), QFile(file).size() / 1e6);

    TDM dm;
    Timer t;
    // The first load in a fresh process pays for its memory page by page;
    // the later ones, as in a window that loads again, reuse it.
    for (int round = 1; round <= 3; ++round) {
        t.restart();
        const bool active = dm.LoadGames(file, false);
        std::printf("load games table (%d):    %s, %d rows, active %d\n", round,
                    t.text().constData(), dm.tbGames.rowCount(), int(active));
    }
    // The two halves of the load: reading the file's lines, and the table
    // from lines in memory.
    t.restart();
    qsizetype characters = 0;
    for (TextFileLines reading(file); reading.next();)
        characters += reading.line().size();
    std::printf("  of which reading:      %s, %lld characters\n", t.text().constData(),
                qint64(characters));
    const QStringList lines = LoadTextFile(file);
    t.restart();
    dm.LoadGamesLines(lines, false);
    std::printf("  of which the table:    %s\n", t.text().constData());

    const QStringList filter = {u"[yearpublished] >= 1980"_s, u"[average] > 3.5"_s,
                                u"[name] # Castle Castle"_s,
                                u"([minplayers] <= 2 || [maxplayers] >= 5) && [exp] = N"_s,
                                u"[category] @ Dice || [mechanic] @ Trading"_s};
    t.restart();
    QStringList filtered = result;
    const int removed = RemoveFilteredGames(filtered, filter);
    std::printf("5-condition filter:      %s, %d removed, %d kept\n", t.text().constData(), removed,
                int(filtered.size()) - 1);

    struct Hostile
    {
        const char *name;
        QString condition;
        QString value;
    };
    QString chain;
    for (int i = 0; i < 100000; ++i)
        chain += u"[name]@Cat&&"_s;
    const Hostile hostile[] = {
        {"1 MB filter line", chain + u"1=1"_s, u"Catan"_s},
        {"10,000 nested groups", QString(10000, u'(') + u"1=1"_s + QString(10000, u')'),
         u"Catan"_s},
        {"bracket storm", QString(1000000, u'[') + u']', u"Catan"_s},
        {"100,000-character value", u"[name]@xxxx&&[name]=[name]"_s, QString(100000, u'x')},
        {"self-referring value", u"[name]=x"_s, u"[name][name]"_s},
    };
    const QStringList names{u"id"_s, u"name"_s};
    for (const Hostile &h : hostile) {
        const QString line = JoinCommaText({u"1"_s, h.value});
        t.restart();
        const bool passes = GameFilter_Match(line, {h.condition}, names);
        std::printf("%-24s %s, %s\n", h.name, t.text().constData(), passes ? "true" : "false");
    }
    return 0;
}
