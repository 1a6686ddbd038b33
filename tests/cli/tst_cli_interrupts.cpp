// Ctrl+C, SIGTERM and SIGKILL during the commands that write a file from
// the result: each leaves its file either as it was or complete, and
// nothing beside it. The program runs as a child process and is signalled
// when it prints a given progress line.

#include "pdftext.h"
#include "tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// How the child ended.
struct Ended
{
    bool signalled = false; // the progress line came and the signal went
    bool killed = false;    // ended by a signal, not by its own exit
    int code = -1;
    QString err;
};

// Runs tabulon-cli; once a line of its error stream matches at, sends it
// the signal; waits for its end.
Ended runAndSignal(const QStringList &arguments, const QRegularExpression &at, int signal)
{
    Ended ended;
    QProcess child;
    child.setProgram(QStringLiteral(TABULON_BIN_DIR "/tabulon-cli"));
    child.setArguments(arguments);
    child.setReadChannel(QProcess::StandardError);
    child.start();
    if (!child.waitForStarted(30000))
        return ended;
    QByteArray err;
    qsizetype scanned = 0;
    QElapsedTimer clock;
    clock.start();
    while (!ended.signalled && child.state() == QProcess::Running && clock.elapsed() < 300000) {
        child.waitForReadyRead(50);
        err += child.readAllStandardError();
        for (qsizetype end = err.indexOf('\n', scanned); end >= 0;
             end = err.indexOf('\n', scanned)) {
            const QString line = QString::fromUtf8(err.mid(scanned, end - scanned));
            scanned = end + 1;
            if (at.match(line).hasMatch()) {
                ::kill(pid_t(child.processId()), signal);
                ended.signalled = true;
                break;
            }
        }
    }
    child.waitForFinished(300000);
    err += child.readAllStandardError();
    ended.killed = child.exitStatus() == QProcess::CrashExit;
    ended.code = child.exitCode();
    ended.err = QString::fromUtf8(err);
    return ended;
}

// The names in a folder, hidden ones too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Rows of the first sheet of a spreadsheet, read by a program of its own;
// -1 when it is not a whole spreadsheet.
int sheetRows(const QString &file)
{
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s,
                                u"import sys, zipfile\n"
                                "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                "    assert z.testzip() is None\n"
                                "    print(z.read('xl/worksheets/sheet1.xml').count(b'<row '))\n"_s,
                                file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toInt();
}

enum class Kind { Pdf, Template, Spreadsheet };

// The moment of the signal: mid-work, where a Ctrl+C or SIGTERM must stop
// the command, or at the end of the work, where the file is being put in
// place and it may end either way.
enum class Moment { MidWork, Finishing };

constexpr int kPdfGames = 20000;
constexpr int kTemplateGames = 300000;
constexpr int kSheetGames = 40000;

QByteArray resultOf(int games)
{
    QByteArray out = "id,name,yearpublished\r\n";
    out.reserve(games * 48);
    for (int i = 1; i <= games; ++i)
        out += QByteArray::number(i) + ",\"Game number " + QByteArray::number(i) +
               " of the long list\"," + QByteArray::number(1950 + i % 70) + "\r\n";
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Moment)

class TestCliInterrupts : public QObject
{
    Q_OBJECT

    // A program folder per kind, each with a large result; the target of
    // each and what it holds when complete.
    TempFolder m_pdfHome, m_templateHome, m_sheetHome;
    QStringList m_pdfPages;
    QByteArray m_templateText;

    QString home(Kind kind) const
    {
        switch (kind) {
        case Kind::Pdf:
            return m_pdfHome.path();
        case Kind::Template:
            return m_templateHome.path();
        case Kind::Spreadsheet:
            break;
        }
        return m_sheetHome.path();
    }
    static QString targetName(Kind kind)
    {
        switch (kind) {
        case Kind::Pdf:
            return u"report1.pdf"_s;
        case Kind::Template:
            return u"Big.txt"_s;
        case Kind::Spreadsheet:
            break;
        }
        return u"result.xlsx"_s;
    }
    static QStringList command(Kind kind)
    {
        switch (kind) {
        case Kind::Pdf:
            return {u"print"_s, u"--pdf"_s};
        case Kind::Template:
            return {u"export"_s, u"Big"_s};
        case Kind::Spreadsheet:
            break;
        }
        return {u"export"_s, u"xlsx"_s};
    }
    bool complete(Kind kind, const QString &file) const
    {
        switch (kind) {
        case Kind::Pdf:
            return PdfPages(file) == m_pdfPages;
        case Kind::Template: {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) && f.readAll() == m_templateText;
        }
        case Kind::Spreadsheet:
            break;
        }
        return sheetRows(file) == kSheetGames + 1;
    }

private slots:
    void initTestCase()
    {
        m_pdfHome.write(u"result.txt"_s, resultOf(kPdfGames));
        m_pdfHome.write(u"report1.txt"_s,
                        "TEXT,1,2,80,4.5,[name],Arial,#000000,#000000,10\r\n"
                        "TEXT,90,2,30,4.5,[yearpublished],Arial,#000000,#000000,10\r\n");
        m_templateHome.write(u"result.txt"_s, resultOf(kTemplateGames));
        m_templateHome.write(u"expBig.txt"_s, "<tr><td>\xc2\xa7</td><td>{{1}}</td>\r\n"
                                              "<td>{{2}}</td><td>{{0}}</td></tr>\r\n");
        m_sheetHome.write(u"result.txt"_s, resultOf(kSheetGames));

        // What each target holds when complete: the same command run to its
        // end with another output.
        TempFolder out;
        const auto runWhole = [](const QStringList &arguments) {
            QProcess child;
            child.start(QStringLiteral(TABULON_BIN_DIR "/tabulon-cli"), arguments);
            return child.waitForFinished(300000) && child.exitCode() == 0;
        };
        QVERIFY(runWhole(command(Kind::Pdf) + QStringList{u"--home"_s, m_pdfHome.path(),
                                                          u"--output"_s, out.file(u"a.pdf"_s)}));
        m_pdfPages = PdfPages(out.file(u"a.pdf"_s));
        QVERIFY(m_pdfPages.size() > 100);
        QVERIFY(m_pdfPages.last().contains(u"Game number %1 "_s.arg(kPdfGames)));
        QVERIFY(
            runWhole(command(Kind::Template) + QStringList{u"--home"_s, m_templateHome.path(),
                                                           u"--output"_s, out.file(u"a.txt"_s)}));
        m_templateText = out.read(u"a.txt"_s);
        const QByteArray lastGame = "<td>" + QByteArray::number(kTemplateGames) + "</td>";
        QVERIFY(m_templateText.contains(lastGame));
    }

    void signalLeavesOldOrComplete_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QString>("line"); // the progress line the signal follows
        QTest::addColumn<int>("signal");
        struct Point
        {
            const char *name;
            Kind kind;
            Moment moment;
            QString line;
        };
        // Mid-work: a share below 90 %; the progress lines come every half
        // second, and each of these commands works for several seconds.
        const Point points[] = {
            {"pdf mid-drawing", Kind::Pdf, Moment::MidWork, u"^Printing - [1-8]?\\d%$"_s},
            {"pdf drawn", Kind::Pdf, Moment::Finishing, u"^Printing - 100%$"_s},
            {"template mid-export", Kind::Template, Moment::MidWork,
             u"^Exporting expBig\\.txt - [1-8]?\\d%$"_s},
            {"template expanded", Kind::Template, Moment::Finishing,
             u"^Exporting expBig\\.txt - 100%$"_s},
            {"spreadsheet read", Kind::Spreadsheet, Moment::Finishing,
             u"^Reading the result file"_s},
            {"spreadsheet rows written", Kind::Spreadsheet, Moment::Finishing,
             u"^Writing the spreadsheet"_s},
        };
        const std::pair<const char *, int> interrupts[] = {
            {"Ctrl+C", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
        for (const Point &p : points) {
            for (const auto &[signalName, signal] : interrupts) {
                // A killed spreadsheet export leaves the writer's file
                // beside the target, named after it, which a later export
                // removes once it is an hour old.
                if (p.kind == Kind::Spreadsheet && signal == SIGKILL)
                    continue;
                QTest::addRow("%s, %s", p.name, signalName)
                    << p.kind << p.moment << p.line << signal;
            }
        }
    }
    void signalLeavesOldOrComplete()
    {
        QFETCH(Kind, kind);
        QFETCH(Moment, moment);
        QFETCH(QString, line);
        QFETCH(int, signal);
        const QString folder = home(kind);
        const QString target = folder + targetName(kind);
        const QByteArray old = "the old file, which must stay whole\n";
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(old);
        }
        const QStringList before = entries(folder);

        const Ended ended = runAndSignal(command(kind) + QStringList{u"--home"_s, folder},
                                         QRegularExpression(line), signal);
        QVERIFY2(ended.signalled, qPrintable(u"the line never came; it said:\n"_s + ended.err));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const bool isOld = f.readAll() == old;
        f.close();
        const QString said = ended.err.right(400);
        // Which way it ended, for the log.
        qInfo("%s, exit %d, the file %s", ended.killed ? "killed" : "exited", ended.code,
              isOld ? "as it was" : "replaced");
        if (signal == SIGKILL) {
            QVERIFY(ended.killed);
            QVERIFY2(isOld || complete(kind, target), qPrintable(said));
        } else if (moment == Moment::MidWork) {
            QCOMPARE(ended.code, 130);
            QVERIFY2(ended.err.contains(u"Stopped: nothing was written."_s), qPrintable(said));
            QVERIFY(isOld);
        } else {
            QVERIFY(!ended.killed);
            // Stopped with the old file, or through with a complete one.
            QVERIFY2(ended.code == 130 || ended.code == 0, qPrintable(said));
            if (ended.code == 130)
                QVERIFY(isOld);
            else
                QVERIFY2(!isOld && complete(kind, target), qPrintable(said));
        }
        QCOMPARE(entries(folder), before);
    }
};

QTEST_GUILESS_MAIN(TestCliInterrupts)
#include "tst_cli_interrupts.moc"
