/*
 * Checks the path helpers against fixed cases: environment variables in percent and brace form
 * with a length limit, the home tilde, file-name cleaning, extension removal, window-position
 * clamping, file listing, folder creation and file size. initTestCase sets the variables once and
 * cleanupTestCase removes them, so every expandPath row sees the same values. Each folder test
 * works in its own throwaway TempFolder.
 */
#include "common/paths.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>

using namespace tabulon;

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The percent, brace and twice rows expect this value in place of the variable name.
        qputenv("TABULON_TST_DIR", "/data/games");
        // Defined but empty, so the name is replaced by nothing rather than left as written, as
        // the defined empty row shows.
        qputenv("TABULON_TST_EMPTY", "");
        // 1100 characters are already past the limit on their own, so the past-the-limit row fails
        // whatever surrounds it.
        qputenv("TABULON_TST_LONG", QByteArray(1100, 'a'));
        // Exactly 1000 characters. Adding 24 literal characters gives 1024 in the
        // exactly-the-limit row, and adding 25 goes one past it.
        qputenv("TABULON_TST_1000", QByteArray(1000, 'b'));
        // Unset here so the undefined rows hold even if the variable exists in the environment the
        // tests start from.
        qunsetenv("TABULON_TST_UNDEFINED");
    }
    void cleanupTestCase()
    {
        for (const char *name :
             {"TABULON_TST_DIR", "TABULON_TST_EMPTY", "TABULON_TST_LONG", "TABULON_TST_1000"})
            qunsetenv(name);
    }

    void expandPath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString b1000(1000, u'b');
        QTest::addRow("percent form") << "%TABULON_TST_DIR%\\folder"
                                      << "/data/games\\folder";
        QTest::addRow("brace form") << "${TABULON_TST_DIR}/cache"
                                    << "/data/games/cache";
        QTest::addRow("twice") << "%TABULON_TST_DIR%%TABULON_TST_DIR%"
                               << "/data/games/data/games";
        QTest::addRow("defined empty") << "x%TABULON_TST_EMPTY%y"
                                       << "xy";
        QTest::addRow("undefined stays") << "%TABULON_TST_UNDEFINED%/f"
                                         << "%TABULON_TST_UNDEFINED%/f";
        QTest::addRow("undefined brace stays") << "${TABULON_TST_UNDEFINED}"
                                               << "${TABULON_TST_UNDEFINED}";
        // A percent sign with no closing partner is copied as it is, not read as the start of a
        // name.
        QTest::addRow("lone percent") << "50%/x"
                                      << "50%/x";
        // Surrounding blanks and tabs are dropped. The past-the-limit row shows this also happens
        // when the expansion itself fails.
        QTest::addRow("trimmed") << "  /a/b \t"
                                 << "/a/b";
        // Only a tilde at the very start stands for the home folder; the next row keeps one inside
        // the text.
        QTest::addRow("home") << "~/games" << QDir::homePath() + "/games";
        QTest::addRow("tilde inside stays") << "a~/b"
                                            << "a~/b";
        QTest::addRow("within the limit") << "%TABULON_TST_1000%/abc" << b1000 + "/abc";
        // 1000 expanded characters plus 24 literal ones make 1024, which still expands.
        QTest::addRow("exactly the limit")
            << "%TABULON_TST_1000%" + QString(24, u'c') << b1000 + QString(24, u'c');
        // Past the limit the expansion fails; a path cut short would name
        // some other place.
        QTest::addRow("past the limit") << " %TABULON_TST_LONG%/x "
                                        << "%TABULON_TST_LONG%/x";
        // At 1025 characters the whole input comes back unexpanded, not cut short.
        QTest::addRow("one past the limit")
            << "%TABULON_TST_1000%" + QString(25, u'c') << "%TABULON_TST_1000%" + QString(25, u'c');
    }
    void expandPath()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ExpandPath(text), expected);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::addColumn<QString>("stripped");
        // FileSafeName swaps each forbidden character for an underscore and keeps the length;
        // StripFileChars drops those characters. Blanks are allowed in both.
        QTest::addRow("title") << "Alien: Fate?"
                               << "Alien_ Fate_"
                               << "Alien Fate";
        QTest::addRow("every forbidden character") << "a\\/:*?\"<>|b"
                                                   << "a_________b"
                                                   << "ab";
        // Only the slashes are touched and the dots survive, so the result no longer climbs
        // folders because its separators are gone.
        QTest::addRow("path climbing") << "../../etc"
                                       << ".._.._etc"
                                       << "....etc";
        // Non-ASCII letters are not treated as forbidden.
        QTest::addRow("accents kept") << "Café <2>"
                                      << "Café _2_"
                                      << "Café 2";
    }
    void fileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QFETCH(QString, stripped);
        QCOMPARE(FileSafeName(text), safe);
        QCOMPARE(StripFileChars(text), stripped);
    }

    void removeExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // RemoveExtension cuts from the last dot, but only when that dot comes after the last
        // slash or backslash; otherwise the name has no extension and is returned whole.
        QTest::addRow("plain") << "result.csv"
                               << "result";
        QTest::addRow("last dot only") << "/a/b.c/games.tar.gz"
                                       << "/a/b.c/games.tar";
        QTest::addRow("dot in folder only") << "/home/u/my.games/result"
                                            << "/home/u/my.games/result";
        QTest::addRow("backslash folder") << "C:\\x.y\\result"
                                          << "C:\\x.y\\result";
        QTest::addRow("none") << "result"
                              << "result";
    }
    void removeExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(RemoveExtension(name), expected);
    }

    void clampWindowPos_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("result");
        // With a 1920 screen and an 800 window, positions from -800 to 1920 are kept; anything
        // outside that gets the centred position (1920 - 800) / 2 = 560.
        QTest::addRow("on screen") << 100 << 100;
        QTest::addRow("at the edge") << 1920 << 1920;
        QTest::addRow("beyond") << 1921 << 560;
        QTest::addRow("just visible on the left") << -800 << -800;
        QTest::addRow("gone on the left") << -801 << 560;
    }
    void clampWindowPos()
    {
        QFETCH(int, position);
        QFETCH(int, result);
        QCOMPARE(ClampWindowPos(position, 1920, 800), result);
    }

    void listFiles()
    {
        test::TempFolder folder;
        folder.write("b.txt", "1");
        folder.write("a.TXT", "1");
        folder.write("c.csv", "1");
        folder.write("sub/d.txt", "1");
        QStringList list{"kept"};
        // ListFiles appends to the list it is given, so "kept" stays first. It matches the pattern
        // without regard to case, as a.TXT shows. It skips c.csv and does not descend into sub,
        // and it adds full paths in name order.
        ListFiles(folder.path(), "*.txt", list);
        QCOMPARE(list, (QStringList{"kept", folder.file("a.TXT"), folder.file("b.txt")}));
    }

    void ensureFolderAndSize()
    {
        test::TempFolder folder;
        // All three missing levels are created in one call.
        QVERIFY(EnsureFolder(folder.file("x/y/z")));
        QVERIFY(QFileInfo(folder.file("x/y/z")).isDir());
        const QString file = folder.write("f.bin", QByteArray(1234, 'x'));
        // FileSize reports bytes, and 0 for a missing file instead of failing.
        QCOMPARE(FileSize(file), 1234);
        QCOMPARE(FileSize(folder.file("missing")), 0);
        QVERIFY(!EnsureFolder(file + "/below")); // a file is in the way
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
