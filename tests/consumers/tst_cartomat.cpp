/*
 * Tests the card-program consumer. CartomatParameters turns a script path and a mode number into a
 * command line. actRunCartomat rewrites the result file from the session, checks the program and
 * script paths, starts the program and adds the script to the session's history list. writeStandIn
 * puts a shell script at the program path that writes each argument it receives to a record file,
 * and recordedArguments reads that file back, so a test can see exactly what the program was
 * given. Each test builds its own TempFolder, Session and FakeRunControl, and FakeRunControl
 * collects the messages a run shows.
 */
#include "consumers/cartomat.h"
#include "fakerun.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {
// A stand-in for the card program: writes each argument it gets on a line.
QString writeStandIn(const test::TempFolder &dir, const QString &name, const QString &record)
{
    // The script writes to "record.part" and then renames it to the record name. The record
    // therefore appears only once it is complete, and the polling checks below never read a
    // half-written argument list.
    const QString program = dir.write(
        name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".part\"\nmv \"" +
                  record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    // Without the owner execute bit the script could not be started, and the tests would see a
    // failed start instead of a recorded call.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

// Returns an empty list while the record does not exist yet, which lets QTRY_COMPARE keep polling
// until the program has run.
QStringList recordedArguments(const QString &record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // printf ends every argument with a newline, so splitting leaves one empty trailing item.
    // Dropping it gives one entry per argument: for example "a\nb\n" becomes {"a", "b"}.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestCartomat : public QObject
{
    Q_OBJECT
private slots:
    // Modes 1 to 7 each append one switch after the quoted path. Mode 0, and any number outside
    // 1..7 such as 8 or -1, gives the quoted path alone. The path is quoted because it contains a
    // blank.
    void parameters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("parameters");
        QTest::addRow("wait for user") << 0 << u"\"/my cards/a.txt\""_s;
        QTest::addRow("pdf") << 1 << u"\"/my cards/a.txt\" /CREATEPDF"_s;
        QTest::addRow("print") << 2 << u"\"/my cards/a.txt\" /PRINT"_s;
        QTest::addRow("bmp") << 3 << u"\"/my cards/a.txt\" /CREATEBMP"_s;
        QTest::addRow("jpg") << 4 << u"\"/my cards/a.txt\" /CREATEJPG"_s;
        QTest::addRow("png") << 5 << u"\"/my cards/a.txt\" /CREATEPNG"_s;
        QTest::addRow("gif") << 6 << u"\"/my cards/a.txt\" /CREATEGIF"_s;
        QTest::addRow("gifa") << 7 << u"\"/my cards/a.txt\" /CREATEGIFA"_s;
        QTest::addRow("unknown") << 8 << u"\"/my cards/a.txt\""_s;
        QTest::addRow("negative") << -1 << u"\"/my cards/a.txt\""_s;
    }
    void parameters()
    {
        QFETCH(int, mode);
        QFETCH(QString, parameters);
        QCOMPARE(CartomatParameters(u"/my cards/a.txt"_s, mode), parameters);
    }

    // Mode 0 shows that nothing follows the script argument; the other two rows each add one
    // switch after it.
    void startsTheProgram_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("switches");
        QTest::addRow("mode 0: only the script") << 0 << QStringList{};
        QTest::addRow("pdf") << 1 << QStringList{u"/CREATEPDF"_s};
        QTest::addRow("gifa") << 7 << QStringList{u"/CREATEGIFA"_s};
    }
    void startsTheProgram()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, switches);
        test::TempFolder dir;
        const QString record = dir.file(u"args.txt"_s);
        writeStandIn(dir, u"cartomat/cartomat"_s, record);
        // The script name contains blanks and double quotes, so it only arrives as the single
        // expected argument if the program is started with an argument list rather than a split
        // command string.
        const QString script = dir.write(u"my cards/deck \"one\".txt"_s, "layout");
        Session session(dir.path());
        // The program path begins with ${TABULON_TEST_HOME}, which is set to the temp folder a few
        // lines below. The program is found, and Started returned, only if the run substitutes
        // that variable from the environment.
        session.settings.cartomatpath = u"${TABULON_TEST_HOME}cartomat/cartomat"_s;
        session.settings.cartomatscript = script;
        session.settings.cartomat = mode;
        // The check after the first run expects the script to be placed between these two entries,
        // not appended at the end.
        session.historyScripts = {u"/a.txt"_s, u"/z.txt"_s};
        qputenv("TABULON_TEST_HOME", dir.path().toLocal8Bit());

        test::FakeRunControl run;
        // Started is returned without waiting for the program to finish, so the argument check
        // that follows polls for up to ten seconds.
        QCOMPARE(actRunCartomat(session, run), CartomatOutcome::Started);
        QVERIFY(run.messages.isEmpty());
        // The script path, blanks and quotes and all, is one argument.
        QTRY_COMPARE_WITH_TIMEOUT(recordedArguments(record), QStringList{script} + switches, 10000);
        QCOMPARE(session.historyScripts, (QStringList{u"/a.txt"_s, script, u"/z.txt"_s}));
        // Once remembered, not again.
        QFile::remove(record);
        QCOMPARE(actRunCartomat(session, run), CartomatOutcome::Started);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        // Still three entries: a script that is already in the history is not added a second time.
        QCOMPARE(session.historyScripts.size(), 3);
        // Cleared so the variable does not affect later test functions that run in the same
        // process.
        qunsetenv("TABULON_TEST_HOME");
    }

    // In both rows the result file is rewritten from slResult, joined with CRLF, before the run
    // stops on a missing program or a missing script.
    void resultFileRewrittenBeforeTheChecks_data()
    {
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<CartomatOutcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addRow("program missing")
            << false << CartomatOutcome::ProgramNotFound << u"Cartomat program not found"_s;
        QTest::addRow("script missing")
            << true << CartomatOutcome::ScriptNotFound << u"Cartomat script not found"_s;
    }
    void resultFileRewrittenBeforeTheChecks()
    {
        QFETCH(bool, programThere);
        QFETCH(CartomatOutcome, outcome);
        QFETCH(QString, message);
        test::TempFolder dir;
        const QString record = dir.file(u"args.txt"_s);
        if (programThere)
            writeStandIn(dir, u"cartomat"_s, record);
        dir.write(u"result.txt"_s, "old,result\r\n");
        Session session(dir.path());
        session.settings.cartomatpath = dir.file(u"cartomat"_s);
        // No file is ever written at this path, so the script check fails whenever the program
        // check passes.
        session.settings.cartomatscript = dir.file(u"absent.txt"_s);
        // With save_unicode off, the result is expected as the plain bytes compared below, with
        // nothing placed in front of the first line.
        session.settings.save_unicode = false;
        session.slResult = {u"id,name"_s, u"13,Catan"_s, u"822,Carcassonne"_s};

        test::FakeRunControl run;
        QCOMPARE(actRunCartomat(session, run), outcome);
        QCOMPARE(run.messages, QStringList{message});
        QCOMPARE(dir.read(u"result.txt"_s),
                 QByteArray("id,name\r\n13,Catan\r\n822,Carcassonne\r\n"));
        QVERIFY(session.historyScripts.isEmpty());
        // The pause gives a program that was started in error time to write its record; the absent
        // file then shows that nothing was launched.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(record));
    }

    // slResult is left empty and the program path is cleared: the run reports ProgramNotFound and
    // leaves the existing result file byte for byte.
    void emptyGameListWritesNothing()
    {
        test::TempFolder dir;
        dir.write(u"result.txt"_s, "kept\r\n");
        Session session(dir.path());
        session.settings.cartomatpath.clear();
        test::FakeRunControl run;
        QCOMPARE(actRunCartomat(session, run), CartomatOutcome::ProgramNotFound);
        QCOMPARE(dir.read(u"result.txt"_s), QByteArray("kept\r\n"));
    }

    void unwritableResultStopsTheRun()
    {
        // Cartomat would otherwise lay out cards from a stale result file.
        test::TempFolder dir;
        const QString record = dir.file(u"args.txt"_s);
        writeStandIn(dir, u"cartomat"_s, record);
        // A folder with the result file's name makes opening the file for writing fail.
        QDir().mkpath(dir.file(u"result.txt"_s)); // a folder where the file should go
        Session session(dir.path());
        session.settings.cartomatpath = dir.file(u"cartomat"_s);
        session.settings.cartomatscript = dir.write(u"deck.txt"_s, "layout");
        session.slResult = {u"id,name"_s, u"13,Catan"_s};
        test::FakeRunControl run;
        QCOMPARE(actRunCartomat(session, run), CartomatOutcome::ResultNotWritten);
        // Exactly one message, made of a fixed prefix followed by the cause of the failure.
        QCOMPARE(run.messages.size(), 1);
        QVERIFY(run.messages.first().startsWith(u"The result file could not be written: "_s));
        QTest::qWait(200);
        // No record after the wait: the program is never started when the result could not be
        // written.
        QVERIFY(!QFile::exists(record));
    }
};

QTEST_GUILESS_MAIN(TestCartomat)
#include "tst_cartomat.moc"
