// Times the side tables of a load on its own: recording every link of a set
// of cached game documents, then writing each table file and the alternate
// result. The links are read from the documents first (not timed), so the
// figures are the tables' own work, not the parsing.
//
//   bench_tables DIR [--ascii] [--runs N]
//
// DIR is a program folder as bench/generate_games.py makes it (DIR/xml/*.xml);
// when DIR/result.txt exists (a load of the same folder: tabulon-cli load
// --airplane --home DIR) the alternate result is timed on its lines. Files are
// written into a temporary folder. Each figure is the median of N runs
// (default 5); the least CPU time of them is shown too, as it is the one least
// disturbed by other work on the machine.

#include "common/textfile.h"
#include "common/textutil.h"
#include "loader/tables.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <time.h>

using namespace tabulon;

namespace {

struct Link
{
    enum class Kind { Named, Expansion, Related } kind;
    int table; // RunTables::Named or RunTables::Related
    qint64 game;
    qint64 other;
    QString text;
    bool inbound;
};

struct ElementKind
{
    const char *name;
    Link::Kind kind;
    int outbound; // the table of an outbound link (or the name-and-ID table)
    int inbound;
};

using N = RunTables::Named;
using R = RunTables::Related;
const ElementKind kElements[] = {
    {"boardgamedesigner", Link::Kind::Named, int(N::Designer), 0},
    {"boardgamepublisher", Link::Kind::Named, int(N::Publisher), 0},
    {"boardgameartist", Link::Kind::Named, int(N::Artist), 0},
    {"boardgamemechanic", Link::Kind::Named, int(N::Mechanic), 0},
    {"boardgamecategory", Link::Kind::Named, int(N::Category), 0},
    {"boardgamesubdomain", Link::Kind::Named, int(N::Domain), 0},
    {"boardgamefamily", Link::Kind::Named, int(N::Family), 0},
    {"boardgameexpansion", Link::Kind::Expansion, 0, 0},
    {"boardgameimplementation", Link::Kind::Related, int(R::Reimp), int(R::ReimpBy)},
    {"boardgamecompilation", Link::Kind::Related, int(R::Contains), int(R::IsContained)},
    {"boardgameintegration", Link::Kind::Related, int(R::Integration), int(R::Integration)},
    {"boardgameaccessory", Link::Kind::Related, int(R::Accessories), int(R::Accessories)},
};

// Every link of the documents, in the order a load meets them.
QList<Link> readLinks(const QString &folder, qsizetype *games)
{
    QList<Link> links;
    QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files);
    files.sort();
    *games = 0;
    for (const QString &name : files) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
            continue;
        for (pugi::xml_node game : doc.document_element().children("boardgame")) {
            const std::optional<int> id =
                ParseInteger(QString::fromUtf8(game.attribute("objectid").value()));
            if (!id)
                continue;
            ++*games;
            for (pugi::xml_node child : game.children()) {
                for (const ElementKind &e : kElements) {
                    if (std::strcmp(child.name(), e.name) != 0)
                        continue;
                    const std::optional<int> other =
                        ParseInteger(QString::fromUtf8(child.attribute("objectid").value()));
                    const char *text = child.child_value();
                    if (other && *text) {
                        const bool inbound =
                            std::strcmp(child.attribute("inbound").value(), "true") == 0;
                        links.append({e.kind, inbound ? e.inbound : e.outbound, *id, *other,
                                      QString::fromUtf8(text), inbound});
                    }
                    break;
                }
            }
        }
    }
    return links;
}

void record(RunTables &tables, const QList<Link> &links)
{
    for (const Link &l : links) {
        switch (l.kind) {
        case Link::Kind::Named:
            tables.RecordItem(RunTables::Named(l.table), l.other, l.text, l.game);
            break;
        case Link::Kind::Expansion:
            if (l.inbound)
                tables.RecordExpansion(l.other, l.game);
            else
                tables.RecordExpansion(l.game, l.other);
            break;
        case Link::Kind::Related:
            tables.RecordRelated(RunTables::Related(l.table), l.game, l.other, l.text);
            break;
        }
    }
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Wall time and the CPU time of this thread since start(): the files are
// saved safely (flushed to the disk before they replace the old ones), which
// the wall time includes and the CPU time mostly does not.
class Timer
{
public:
    void start()
    {
        m_wall.start();
        m_cpu = cpuNs();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return double(cpuNs() - m_cpu) / 1e6; }

private:
    static qint64 cpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

struct Figures
{
    QList<double> wall, cpu;
    void add(const Timer &t)
    {
        wall.append(t.wallMs());
        cpu.append(t.cpuMs());
    }
};

void print(const char *what, const Figures &f, qsizetype bytes = -1)
{
    std::printf("%-24s %9.1f ms %9.1f ms %9.1f ms", what, median(f.wall), median(f.cpu),
                *std::min_element(f.cpu.begin(), f.cpu.end()));
    if (bytes >= 0)
        std::printf(" %12lld", qlonglong(bytes));
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool unicode = !args.removeAll(QStringLiteral("--ascii"));
    int runs = 5;
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0 && runsAt + 1 < args.size()) {
        runs = std::max(1, args[runsAt + 1].toInt());
        args.remove(runsAt, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bench_tables DIR [--ascii] [--runs N]\n");
        return 2;
    }
    const QString dir = args[0];
    qsizetype games = 0;
    const QList<Link> links = readLinks(dir + QStringLiteral("/xml"), &games);
    const QStringList result = LoadTextFile(dir + QStringLiteral("/result.txt"));
    std::printf("%lld games, %lld links, %lld result lines, %s, median of %d runs\n",
                qlonglong(games), qlonglong(links.size()), qlonglong(result.size()),
                unicode ? "UTF-8" : "ASCII", runs);

    QTemporaryDir out;
    Settings settings;
    settings.save_unicode = unicode;
    Figures recording, writeAll, alt;
    QList<Figures> perFile(RunTables::kFileCount);
    QList<qsizetype> fileSizes(RunTables::kFileCount);
    for (int run = 0; run < runs; ++run) {
        RunTables tables;
        Timer timer;
        timer.start();
        record(tables, links);
        recording.add(timer);

        // Each file the way WriteTables makes it, timed on its own.
        QByteArray bytes;
        for (int file = 0; file < RunTables::kFileCount; ++file) {
            timer.start();
            bytes.resize(0);
            tables.appendFile(file, unicode, bytes);
            if (!WriteFileAtomic(out.filePath(RunTables::fileName(file)), bytes))
                return 1;
            perFile[file].add(timer);
            fileSizes[file] = bytes.size();
        }
        timer.start();
        if (!tables.WriteTables(out.path(), unicode))
            return 1;
        writeAll.add(timer);

        timer.start();
        if (!WriteAltResult(result, out.filePath(QStringLiteral("result.txt")), tables, settings))
            return 1;
        alt.add(timer);
    }

    std::printf("%-24s %12s %12s %12s %12s\n", "", "wall", "CPU", "least CPU", "bytes");
    print("recording", recording);
    for (int file = 0; file < RunTables::kFileCount; ++file)
        print(qPrintable(RunTables::fileName(file)), perFile[file], fileSizes[file]);
    print("WriteTables (all)", writeAll);
    print("result_alt.txt", alt, QFileInfo(out.filePath(QStringLiteral("result_alt.txt"))).size());
    return 0;
}
