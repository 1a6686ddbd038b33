// Times printing N generated games (default 1,000), each with its own
// 300 x 300 JPEG picture, to a PDF through a catalogue template (ten games a
// page: a frame, the picture, three texts, a conditioned label), and reports
// the peak memory of the process.
//
//   build/bin/bench_report [N]
#include "consumers/report.h"
#include "consumers/reportrender.h"
#include "consumers/tdm.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace tabulon;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Set before the application object exists, since the platform plugin is chosen when it is
    // built; the run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and qMax raises that to one game.
    const int games = argc > 1 ? qMax(1, atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    // The fixed seed makes every run produce the same colours, years and player counts.
    QRandomGenerator random(7);

    QStringList lines{u"id,name,yearpublished,minplayers,maxplayers,image"_s};
    for (int i = 1; i <= games; ++i) {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(random.bounded(360), 160, 220));
        QPainter painter(&picture);
        painter.drawEllipse(40, 40, 220, 220);
        painter.drawText(QRect(0, 0, 300, 300), Qt::AlignCenter, QString::number(i));
        painter.end();
        // Zero-padded to six digits: game 42 becomes "000042.jpg".
        const QString file = u"%1.jpg"_s.arg(i, 6, 10, QChar(u'0'));
        picture.save(dir.filePath(file), "JPG", 85);
        // arg fills the lowest-numbered placeholder, so both %1 take the ID: game 42 gives
        // 42,"Game 42", then a year of 1960 plus 0 to 64, minplayers 1 to 3, maxplayers 2 to 7,
        // and the picture file name.
        lines << u"%1,\"Game %1\",%2,%3,%4,%5"_s.arg(i)
                     .arg(1960 + random.bounded(65))
                     .arg(1 + random.bounded(3))
                     .arg(2 + random.bounded(6))
                     .arg(file);
    }
    const QStringList templ{
        u"HEADER,Catalogue,,{p}/{n}"_s,
        u"SHAPE,0,0.5,190,26,ROUNDRECT,#405060,#F4F1E8,1"_s,
        u"IMAGE,2,2,22,22,[image]"_s,
        u"TEXT,28,2,150,6,[name],Helvetica,#202020,#FFFFFF,12"_s,
        u"TEXT,28,9,80,5,Published [yearpublished],Helvetica,#404040,#FFFFFF,9"_s,
        u"FILTER,[minplayers]=1"_s,
        u"TEXT,28,14,80,5,Solo,Helvetica,#A02020,#FFFFFF,9"_s};

    QElapsedTimer timer;
    timer.start();
    // The timer runs from before the table is built, so loaded covers loading the CSV lines and
    // total - loaded covers the template and the PDF.
    TDM dm;
    // The trailing slash is there because the image column holds bare file names.
    dm.pictureFolder = dir.path() + u'/';
    if (!dm.LoadGamesLines(lines, false))
        return 1;
    const qint64 loaded = timer.elapsed();
    RunReportTemplate(dm, templ);
    const QString pdf = dir.filePath(u"report.pdf"_s);
    QString error;
    if (!WriteReportPdf(dm, pdf, nullptr, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 total = timer.elapsed();
    rusage usage{};
    // On Linux ru_maxrss is the peak resident size in kilobytes, so dividing by 1024 gives
    // megabytes.
    getrusage(RUSAGE_SELF, &usage);
    // LayoutReport runs after the timer was last read, so this extra layout is not in any figure.
    std::printf("games: %d, pages: %d\n", games, LayoutReport(dm).pageCount());
    std::printf("load table: %lld ms, template + PDF: %lld ms, total: %lld ms\n",
                static_cast<long long>(loaded), static_cast<long long>(total - loaded),
                static_cast<long long>(total));
    std::printf("PDF size: %.1f MB, peak memory: %.1f MB\n", QFileInfo(pdf).size() / 1048576.0,
                usage.ru_maxrss / 1024.0);
    return 0;
}
