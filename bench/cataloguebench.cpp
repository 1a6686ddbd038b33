// Times writing the collection catalogue (the web page with filters) of a
// result of N generated games (default 5,000), each with a cached picture:
// the first write, which makes every thumbnail, and a second one over it,
// which takes the unchanged thumbnails over. Leaves the program folder and
// the catalogue in WORKDIR for the page's own timing
// (bench/catalogue_page_timing.py; bench/run_catalogue_bench.sh runs both).
//
//   build/bin/bench_catalogue [N] [WORKDIR]
//
// The pictures are what the loader keeps: JPEGs of the site's two sizes,
// four in five the small picture ("Low", about 200 pixels) and one in five
// the large one ("Standard", 1024 x 768).
#include "consumers/catalogue.h"
#include "quietrun.h"
#include "state/session.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// The five-second goal that print() checks when its goal flag is set; the label it prints spells
// out "5 s" on its own, so the two change together.
constexpr double kGoalSeconds = 5.0;

// Adds user and system time, seconds and microseconds separately. For example, 2 s + 1 s and
// 400,000 + 700,000 µs give 3,000 + 1,100 = 4,100 ms. Set beside the wall clock, it shows how much
// of a write was this process's own work.
qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// A cover of a made-up game: a gradient, a few shapes, as JPEG bytes.
QByteArray cover(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The caller's seed fixes every draw below, so the same seed always gives the same cover.
    // generate passes 0 to 47 for the small covers and 1000 to 1047 for the large ones, so the two
    // sets never share a picture.
    QRandomGenerator random(seed);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 220));
    gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 120));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    // Twelve translucent circles, each 10 to width/3 + 9 pixels across (10 to 75 for a width of
    // 200). Their top-left corners are drawn anywhere in the image, so circles may run past the
    // edge.
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 160, 200, 160));
        painter.setPen(Qt::NoPen);
        const int w = random.bounded(size.width() / 3) + 10;
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()), w, w);
    }
    // The painter has to let go of the image before it is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 85. The JPEG bytes stay in memory, so each of the 96 covers is encoded once and then
    // written under many file names.
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The result and its pictures in the folder; the pictures are written only
// when missing, so a second run of the bench does not make them again.
void generate(const QString &home, int games)
{
    // mkpath also succeeds when the folders are already there, so a rerun into the same WORKDIR
    // goes on.
    QDir().mkpath(home + u"img"_s);
    // 48 covers of each size, written under every game's own name: the
    // writer sees 5,000 files to read, as it would.
    QList<QByteArray> small;
    QList<QByteArray> large;
    for (int i = 0; i < 48; ++i) {
        // Even i gives a 150 x 200 portrait and odd i a 200 x 150 landscape, so the small
        // thumbnails come in both orientations.
        small.append(cover(i % 2 ? QSize(200, 150) : QSize(150, 200), i));
        large.append(cover(QSize(1024, 768), 1000 + i));
    }
    // 19 named columns, then 20 player columns and 7 more: 46 in all, and each row below must give
    // the values in this order.
    QStringList header = {
        u"id"_s,         u"name"_s,       u"designer"_s,    u"publisher"_s,     u"yearpublished"_s,
        u"minplayers"_s, u"maxplayers"_s, u"playingtime"_s, u"minplaytime"_s,   u"maxplaytime"_s,
        u"age"_s,        u"average"_s,    u"rank"_s,        u"averageweight"_s, u"userrating"_s,
        u"image"_s,      u"category"_s,   u"mechanic"_s,    u"comment"_s};
    for (int n = 1; n <= 20; ++n)
        header << QString::number(n) + u"player"_s;
    header << u"exp"_s << u"basegame"_s << u"basegame_name"_s << u"numplays"_s << u"expansions"_s
           << u"st_owned"_s << u"st_wishlist"_s;
    const QStringList categories = {
        u"Economic"_s,   u"Card Game"_s, u"Fantasy"_s, u"Medieval"_s,        u"Wargame"_s,
        u"Party Game"_s, u"Abstract"_s,  u"Animals"_s, u"Science Fiction"_s, u"Exploration"_s};
    const QStringList mechanics = {
        u"Hand Management"_s,           u"Dice Rolling"_s,    u"Set Collection"_s,
        u"Worker Placement"_s,          u"Tile Placement"_s,  u"Card Drafting"_s,
        u"Area Majority / Influence"_s, u"Cooperative Game"_s};
    const QStringList words = {u"Harbour"_s, u"Lantern"_s, u"Empire"_s, u"Forest"_s, u"Castle"_s,
                               u"River"_s,   u"Dragon"_s,  u"Market"_s, u"Island"_s, u"Star"_s};
    // A fixed seed, so every run writes the same rows. The draws happen whether or not a picture
    // file is written, so a rerun over existing pictures still gets identical rows.
    QRandomGenerator random(5);
    QStringList lines{header.join(u',')};
    for (int i = 1; i <= games; ++i) {
        // minP is 1 to 3 and maxP is minP to minP + 4. The playing time is 15 to 180 minutes in
        // steps of 15.
        const int minP = random.bounded(1, 4);
        const int maxP = minP + random.bounded(0, 5);
        const int time = 15 * random.bounded(1, 13);
        // Expansions only from game 11 on, about one in eight. Their base is drawn from 1 to i -
        // 1, so it is always an earlier game.
        const bool expansion = i > 10 && random.bounded(8) == 0;
        const int base = expansion ? random.bounded(1, i) : 0;
        // Zero-padded to six digits: game 42 becomes 000042.jpg.
        const QString picture = u"%1.jpg"_s.arg(i, 6, 10, QChar(u'0'));
        const QString file = home + u"img/"_s + picture;
        if (!QFileInfo::exists(file)) {
            QFile out(file);
            // Games with i % 5 == 0 get a large cover and the rest a small one, chosen by i modulo
            // 48. Game 10 takes large[10] and game 7 takes small[7].
            if (out.open(QIODevice::WriteOnly))
                out.write(i % 5 == 0 ? large.at(i % large.size()) : small.at(i % small.size()));
        }
        // Braced lists are evaluated left to right, so the random draws happen in column order;
        // moving a column changes every value drawn after it.
        QStringList v = {
            QString::number(i),
            u"\""_s + words.at(i % 10) + u' ' + words.at((i / 10) % 10) + u' ' +
                QString::number(i) + u'"',
            u"\"Designer "_s + QString::number(i % 300) + u'"',
            u"\"Publisher "_s + QString::number(i % 80) + u'"',
            QString::number(1960 + random.bounded(65)),
            QString::number(minP),
            QString::number(maxP),
            QString::number(time),
            QString::number(time),
            QString::number(time),
            QString::number(random.bounded(6, 15)),
            QString::number(5 + random.bounded(400) / 100.0, 'f', 5),
            QString::number(random.bounded(0, 20000)),
            QString::number(1 + random.bounded(400) / 100.0, 'f', 4),
            random.bounded(3) == 0 ? QString::number(random.bounded(1, 11)) : QString(),
            u'"' + file + u'"',
            u'"' + categories.at(i % 10) + u"\\13\\"_s + categories.at((i / 3) % 10) + u'"',
            u'"' + mechanics.at(i % 8) + u"\\13\\"_s + mechanics.at((i / 5) % 8) + u'"',
            i % 7 == 0 ? u"\"A comment on game "_s + QString::number(i) + u'"' : u"\"\""_s,
        };
        for (int n = 1; n <= 20; ++n) {
            // N outside minP to maxP, B at the integer midpoint, R elsewhere in range. For minP 2
            // and maxP 5: 1 is N, 2 is R, 3 is B, 4 and 5 are R, and 6 to 20 are N.
            const char *mark = n < minP || n > maxP ? "N" : n == (minP + maxP) / 2 ? "B" : "R";
            v << QString::fromLatin1(mark);
        }
        // The last two columns are 0 or 1: st_owned half the time, and st_wishlist, from a bool,
        // one time in five.
        v << (expansion ? u"Y"_s : u"N"_s) << (expansion ? QString::number(base) : u"0"_s)
          << (expansion ? u"\"Base\""_s : QString()) << QString::number(random.bounded(0, 30))
          << u"\"\""_s << QString::number(random.bounded(2))
          << QString::number(random.bounded(5) == 0);
        lines.append(v.join(u','));
    }
    // Rewritten on every run, even when the pictures are kept; every line, the last one too, ends
    // in CRLF.
    QFile result(home + u"result.txt"_s);
    if (result.open(QIODevice::WriteOnly))
        result.write(lines.join(u"\r\n"_s).toUtf8() + "\r\n");
}

struct Timed
{
    double seconds = 0;
    double cpuSeconds = 0;
    CatalogueOutcome outcome;
};

// Both clocks bracket only the export. Each call writes to the same folder, so the second call
// finds the first call's thumbnails there.
Timed timeWrite(Session &session, const QString &folder)
{
    bench::QuietRun run(true);
    QElapsedTimer clock;
    const qint64 cpu0 = cpuMs();
    clock.start();
    Timed t;
    t.outcome = RunCatalogueExport(session, run, folder);
    t.seconds = clock.nsecsElapsed() / 1e9;
    t.cpuSeconds = (cpuMs() - cpu0) / 1000.0;
    return t;
}

void print(const char *what, const Timed &t, bool goal)
{
    std::printf("%-38s %7.2f s wall %7.2f s cpu  %d games, %d thumbnails (%d kept)%s\n", what,
                t.seconds, t.cpuSeconds, t.outcome.games, t.outcome.pictures, t.outcome.reused,
                goal ? (t.seconds < kGoalSeconds ? "  OK (< 5 s)" : "  MISSED (goal < 5 s)") : "");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // toInt gives 0 for text that is not a number, and std::max raises that, or any negative
    // count, to 1.
    const int games = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;
    // Made even when WORKDIR is given, and removed at exit. Without WORKDIR, nothing is left
    // behind for the page timing.
    QTemporaryDir scratch;
    const QString work = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/'
                                  : scratch.path() + u'/';
    const QString home = work + u"home/"_s;
    const QString folder = work + u"catalogue"_s;
    // Only the catalogue is cleared, so the first write has to make every thumbnail. The home
    // folder, with its pictures, is kept for reuse.
    QDir(folder).removeRecursively();

    QElapsedTimer clock;
    clock.start();
    generate(home, games);
    std::printf("generated %d games with their pictures in %.1f s (%s)\n", games,
                clock.elapsed() / 1000.0, qPrintable(home));

    Session session(home);
    const Timed first = timeWrite(session, folder);
    // Exits with 1 and prints nothing if either write fails.
    if (!first.outcome.ok)
        return 1;
    print("first write (every thumbnail made)", first, true);
    const Timed again = timeWrite(session, folder);
    if (!again.outcome.ok)
        return 1;
    print("second write (thumbnails kept)", again, true);
    // The size of data.js in decimal megabytes (1e6 bytes).
    std::printf("catalogue: %s (data.js %.1f MB)\n", qPrintable(first.outcome.page),
                QFileInfo(folder + u"/data.js"_s).size() / 1e6);
    return 0;
}
