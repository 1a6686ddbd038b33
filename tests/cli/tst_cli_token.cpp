/*
 * Tests the token command: runToken feeds a string to the command as its standard input through
 * cli::SetCommandInput, runs it with runCli, then unsets the input again. One test goes through
 * status, set, status and clear with a FakeKeychain and reads its stored field to see what was
 * saved, and also checks that the environment variable outranks the keychain. A data-driven test
 * lists refusals, each with its exit code and part of its error message. It then checks that
 * standard output stays empty and nothing is stored.
 */
#include "cli.h"
#include "clirun.h"
#include "fakekeychain.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// Runs "token ..." with the text as its standard input.
CliRun runToken(const QStringList &arguments, QString input = QString())
{
    // The stream reads from the by-value parameter input, which lives until this function returns,
    // so it stays valid for the whole runCli call.
    QTextStream in(&input);
    cli::SetCommandInput(&in);
    const CliRun r = runCli(QStringList{u"token"_s} + arguments);
    // Reset to null after the run because the stream points into this function's local string; a
    // later command must not read it.
    cli::SetCommandInput(nullptr);
    return r;
}

} // namespace

class TestCliToken : public QObject
{
    Q_OBJECT
private slots:
    // set, status, clear: the token goes from standard input into the
    // keychain and out again, and is never printed.
    void setStatusClear()
    {
        // The checks below read keychain.stored to see what the commands saved; an empty optional
        // means no token is held.
        FakeKeychain keychain;
        const QString secret = u"a1b2-c3d4.e5"_s;

        CliRun r = runToken({u"status"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, u"API token: none\n"_s);

        // Blanks before the secret and the newline after it are given on purpose: the stored value
        // must be the bare secret, so set trims them.
        r = runToken({u"set"_s}, u"  "_s + secret + u"\n"_s);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(keychain.stored, std::optional<QString>(secret));
        r = runToken({u"status"_s});
        QCOMPARE(r.out,
                 u"API token: from the keychain (service \"Tabulon\", entry \"api_token\")\n"_s);
        QVERIFY(!r.out.contains(secret) && !r.err.contains(secret));

        // The environment comes first, and status says so.
        qputenv("TABULON_API_TOKEN", "other-token");
        r = runToken({u"status"_s});
        QCOMPARE(r.out, u"API token: from the environment variable TABULON_API_TOKEN\n"_s);
        QVERIFY(!r.out.contains(u"other-token"_s));
        // Unset before clear so that the last status reads only the keychain; left set, status
        // would name the environment and the none check would fail.
        qunsetenv("TABULON_API_TOKEN");

        r = runToken({u"clear"_s});
        QCOMPARE(r.code, 0);
        // After clear the optional is empty, not an empty string.
        QVERIFY(!keychain.stored);
        QCOMPARE(runToken({u"status"_s}).out, u"API token: none\n"_s);
    }

    // failing makes the keychain refuse its work. In these rows, code 2 comes from wrong arguments
    // (the token as an argument, no action, an unknown action). Code 1 comes from a set or clear
    // that starts but cannot be carried out.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The token itself is never taken from the command line.
        QTest::addRow("token as an argument") << QStringList{u"set"_s, u"abc"_s} << QString()
                                              << false << 2 << u"never as an argument"_s;
        QTest::addRow("no action") << QStringList{} << QString() << false << 2 << u"token set"_s;
        QTest::addRow("unknown action")
            << QStringList{u"show"_s} << QString() << false << 2 << u"token status"_s;
        // No input at all counts as no token given; an empty token is not stored.
        QTest::addRow("empty input")
            << QStringList{u"set"_s} << QString() << false << 1 << u"No token was given"_s;
        // A blank inside the token is refused, unlike the blanks around it, which set trims.
        QTest::addRow("blank inside")
            << QStringList{u"set"_s} << u"ab cd\n"_s << false << 1 << u"printable ASCII"_s;
        QTest::addRow("keychain locked, set")
            << QStringList{u"set"_s} << u"abcd\n"_s << true << 1 << u"The keychain is locked"_s;
        QTest::addRow("keychain locked, clear")
            << QStringList{u"clear"_s} << QString() << true << 1 << u"The keychain is locked"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(bool, failing);
        QFETCH(int, code);
        QFETCH(QString, message);
        FakeKeychain keychain;
        keychain.failing = failing;
        const CliRun r = runToken(arguments, input);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Every refusal leaves standard output empty and the keychain without a token, the locked
        // cases included.
        QVERIFY(r.out.isEmpty());
        QVERIFY(!keychain.stored);
    }
};

// Creates a QCoreApplication, not a GUI one, before running the test slots.
QTEST_GUILESS_MAIN(TestCliToken)
#include "tst_cli_token.moc"
