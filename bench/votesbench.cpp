// Times the votes and plays downloads of one game working from the cache:
// N pages of 100 rating comments (and as many pages of plays) are written
// into a temporary program folder, then read back by the downloads in
// airplane mode, as a second load run of the game would.
//
//   bench_votes [PAGES] [RUNS]        default 200 pages (20,000 ratings), 3 runs

#include "common/textutil.h"
#include "loader/playfiles.h"
#include "loader/plays.h"
#include "loader/sidefiles.h"
#include "loader/votes.h"
#include "quietrun.h"
#include "site/downloader.h"
#include "state/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

using bench::QuietRun;

// Some entries are character or entity references, so the comment attributes carry escapes the
// reader has to resolve.
const char *const kWords[] = {"great",
                              "game",
                              "with",
                              "friends",
                              "too",
                              "long",
                              "setup",
                              "&amp;",
                              "the",
                              "dice",
                              "luck",
                              "trading",
                              "&quot;fun&quot;",
                              "strategy",
                              "[expansion]",
                              "&#233;",
                              "again",
                              "never",
                              "best"};

// Builds 3 to 59 words (the upper bound of bounded is exclusive), joined by single spaces with
// none at either end.
QByteArray comment(QRandomGenerator &random)
{
    QByteArray text;
    const int words = int(random.bounded(3, 60));
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += ' ';
        text += kWords[random.bounded(int(std::size(kWords)))];
    }
    return text;
}

// Any failure to open or a short write stops the program through qFatal, so a benchmark never runs
// on partial pages.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

// Seeded with 1, so each run writes the same ratings; every page states totalitems as pages * 100,
// and users are numbered across pages, so page 2 starts at user100.
void writeRatingPages(const QString &folder, int pages)
{
    QRandomGenerator random(1);
    const int total = pages * 100;
    for (int page = 1; page <= pages; ++page) {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><items termsofuse=\"https://"
                         "boardgamegeek.com/xmlapi/termsofuse\">\n\t<item type=\"boardgame\" "
                         "id=\"13\">\n\t\t<comments page=\"" +
                         QByteArray::number(page) + "\" totalitems=\"" + QByteArray::number(total) +
                         "\">\n";
        for (int i = 0; i < 100; ++i) {
            const int n = (page - 1) * 100 + i;
            // tenths from 10 to 100 gives ratings 1 to 10 in steps of a tenth: 73 is written
            // "7.3", 70 is written "7" with no decimal part.
            const int tenths = int(random.bounded(10, 101));
            out += "\t\t\t<comment username=\"user" + QByteArray::number(n) + "\" rating=\"" +
                   QByteArray::number(tenths / 10) +
                   (tenths % 10 ? "." + QByteArray::number(tenths % 10) : QByteArray()) +
                   "\" value=\"" + (random.bounded(3) == 0 ? QByteArray() : comment(random)) +
                   "\" />\n";
        }
        out += "\t\t</comments>\n\t</item>\n</items>\n";
        // Page 7 becomes 000013_000007.xml; the 13 matches the game ID passed to the downloads,
        // and play pages add a P before the page number.
        writeFile(folder + u"000013_%1.xml"_s.arg(page, 6, 10, QChar(u'0')), out);
    }
}

// Uses no random generator: every field follows from the play number n. The user ID 1000 + n % 997
// repeats after 997 plays (n = 997 gives 1000 again), and the day 1 + n % 28 is valid in every
// month.
void writePlayPages(const QString &folder, int pages)
{
    const int total = pages * 100;
    for (int page = 1; page <= pages; ++page) {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><plays termsofuse=\"https://"
                         "boardgamegeek.com/xmlapi/termsofuse\" total=\"" +
                         QByteArray::number(total) + "\" page=\"" + QByteArray::number(page) +
                         "\">\n";
        for (int i = 0; i < 100; ++i) {
            const int n = (page - 1) * 100 + i;
            const QByteArray user = QByteArray::number(1000 + n % 997);
            out += "\t<play id=\"" + QByteArray::number(n) + "\" userid=\"" + user +
                   "\" date=\"2024-" + QByteArray::number(1 + n % 12).rightJustified(2, '0') + "-" +
                   QByteArray::number(1 + n % 28).rightJustified(2, '0') +
                   "\" quantity=\"1\" length=\"60\" incomplete=\"0\" nowinstats=\"0\" "
                   "location=\"\">\n\t\t<item name=\"CATAN\" objecttype=\"thing\" "
                   "objectid=\"13\"><subtypes><subtype value=\"boardgame\"/></subtypes></item>\n"
                   "\t\t<players>\n";
            // Three players for each play, the first one winning; the plays * 3 in the report
            // counts these records.
            for (int p = 0; p < 3; ++p)
                out += "\t\t\t<player username=\"user" + user + "\" userid=\"" + user +
                       "\" name=\"Player " + QByteArray::number(p) + "\" startposition=\"" +
                       QByteArray::number(p + 1) + "\" color=\"Red\" score=\"" +
                       QByteArray::number(5 + p) + "\" new=\"0\" rating=\"0\" win=\"" +
                       (p == 0 ? "1" : "0") + "\" />\n";
            out += "\t\t</players>\n\t</play>\n";
        }
        out += "</plays>\n";
        writeFile(folder + u"000013_P%1.xml"_s.arg(page, 6, 10, QChar(u'0')), out);
    }
}

// Not guarded against an empty list; runs is at least 1, so each list has an entry. With 3 runs it
// takes the second-fastest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 3;
    QTextStream out(stdout);

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    Session session(dir.path() + u'/');
    // Airplane mode makes the downloads read the cached pages written below.
    session.settings.airplane_mode = true;
    session.settings.date_range = false;
    const QString xml = session.settings.xmlpath + u'/';
    QDir().mkpath(xml);
    writeRatingPages(xml, pages);
    writePlayPages(xml, pages);
    // A later run: the cached pages are older than the run mark.
    session.timeStart = QDateTime::currentDateTimeUtc().addSecs(60);

    QuietRun run;
    OfflineDownloader offline;
    QList<double> votesSeconds;
    QList<double> playsSeconds;
    qsizetype rows = 0;
    qint64 plays = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        {
            // A fresh SideFiles for each run, committed inside the timed block, so writing the
            // side files counts in the figure.
            SideFiles files(CsvFolder(session.settings));
            // The counters start at zero in each run.
            std::array<int, 10> counters{};
            QStringList runVotes;
            DownloadVotes(session, run, offline, files, 13, false, counters, runVotes);
            files.commit(nullptr);
            // Only the last run's count is kept; each run reads the same pages.
            rows = runVotes.size();
        }
        votesSeconds.append(timer.nsecsElapsed() / 1e9);

        timer.restart();
        {
            SideFiles files(CsvFolder(session.settings));
            plays = DownloadPlaysDetail(session, run, offline, files, 13).plays;
            files.commit(nullptr);
            // Writing the play record files is part of the timed plays step.
            WritePlayRecordFiles(session.slPlayStats, CsvFolder(session.settings));
        }
        playsSeconds.append(timer.nsecsElapsed() / 1e9);
    }
    out << "votes: " << rows << " ratings in " << pages << " cached pages, median of " << runs
        << " runs: " << QString::number(median(votesSeconds), 'f', 3) << " s (best "
        << QString::number(*std::min_element(votesSeconds.begin(), votesSeconds.end()), 'f', 3)
        << " s)\n";
    out << "plays: " << plays << " plays (" << plays * 3 << " play records) in " << pages
        << " cached pages, median of " << runs
        << " runs: " << QString::number(median(playsSeconds), 'f', 3) << " s (best "
        << QString::number(*std::min_element(playsSeconds.begin(), playsSeconds.end()), 'f', 3)
        << " s)\n";
    return 0;
}
