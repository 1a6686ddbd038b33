/*
 * Checks the data-path helpers: the search for the card program in a folder and its cartomat
 * subfolder, removal of a drive letter, the three kinds of path reset with their base folders and
 * button captions, and the paths window position kept in the settings file. Each test builds its
 * files in a fresh temporary folder. The reset test runs its resets in sequence on one Settings,
 * so each step starts from the paths the step before left.
 */
#include "settings/datapaths.h"
#include "settings/inifile.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {
// Lists the twelve reset paths in one fixed order; expectedUnder must use the same order, because
// QCOMPARE matches the two lists element by element.
QStringList twelvePaths(const Settings &s)
{
    return {s.result,  s.result2, s.xmlpath, s.userpath,     s.imagespath,     s.geeklistspath,
            s.csvpath, s.change,  s.modify,  s.cartomatpath, s.cartomatscript, s.printtemplate};
}

// Builds the expected twelve paths for a base that ends in a separator. The result and cartomat
// paths are passed in because each reset derives them in its own way; the other ten are fixed
// names appended to base.
QStringList expectedUnder(const QString &base, const QString &result, const QString &cartomat)
{
    return {result,
            base + u"result_old.txt"_s,
            base + u"xml"_s,
            base + u"user"_s,
            base + u"img"_s,
            base + u"geeklist"_s,
            base + u"csv"_s,
            base + u"changes.txt"_s,
            base + u"modify.txt"_s,
            cartomat,
            base + u"tabulink.txt"_s,
            base + u"report1.txt"_s};
}
} // namespace

class TestDataPaths : public QObject
{
    Q_OBJECT
private slots:
    void findCartomat_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found"); // relative to the base
        // Each row names the files to create. The program is matched only by the exact names
        // cartomat or cartomat.exe, in the base or in a cartomat subfolder, as the expected column
        // shows.
        QTest::addRow("none") << QStringList{} << QString();
        QTest::addRow("program") << QStringList{u"cartomat"_s} << u"cartomat"_s;
        QTest::addRow("exe") << QStringList{u"cartomat.exe"_s} << u"cartomat.exe"_s;
        QTest::addRow("subfolder only")
            << QStringList{u"cartomat/cartomat.exe"_s} << u"cartomat/cartomat.exe"_s;
        QTest::addRow("base first")
            << QStringList{u"cartomat.exe"_s, u"sub/x"_s} << u"cartomat.exe"_s;
        // Neither another file inside the subfolder nor a name that merely starts with Cartomat
        // counts, so nothing is found.
        QTest::addRow("other names only")
            << QStringList{u"cartomat/readme.txt"_s, u"Cartomat2.exe"_s} << QString();
    }
    void findCartomat()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        test::TempFolder dir;
        for (const QString &file : files)
            dir.write(file, "x");
        // An empty expectation means not found, which must come back as a null QString; otherwise
        // the relative name is joined to the temporary folder's path.
        QCOMPARE(FindCartomat(dir.path()), found.isEmpty() ? QString() : dir.file(found));
    }

    void findCartomatKeepsReferences()
    {
        test::TempFolder dir;
        dir.write(u"cartomat/cartomat"_s, "x");
        // The base is given as an environment reference. The search resolves it to find the file,
        // yet the expected result keeps ${TABULON_TEST_CARDS} unexpanded, so the stored path still
        // holds the reference.
        qputenv("TABULON_TEST_CARDS", dir.path().toLocal8Bit());
        QCOMPARE(FindCartomat(u"${TABULON_TEST_CARDS}"_s),
                 u"${TABULON_TEST_CARDS}/cartomat/cartomat"_s);
        qunsetenv("TABULON_TEST_CARDS");
    }

    void withoutDrive_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::addRow("drive") << u"C:\\Tabulon\\"_s << u"\\Tabulon\\"_s;
        QTest::addRow("drive, slashes") << u"d:/games/"_s << u"/games/"_s;
        QTest::addRow("no drive") << u"/opt/tabulon/"_s << u"/opt/tabulon/"_s;
        // Only a single letter before the colon counts as a drive; here two letters precede it, so
        // the folder comes back unchanged.
        QTest::addRow("relative") << u"ab:c/"_s << u"ab:c/"_s;
    }
    void withoutDrive()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(WithoutDrive(folder), expected);
    }

    void resets()
    {
        test::TempFolder dir;
        dir.write(u"cartomat/cartomat"_s, "x");
        const QString home = dir.path();
        Settings s;
        s.result = u"/data/games/mine.txt"_s;
        s.xmlpath = u"/elsewhere/xml"_s;

        // Resetting to the program folder replaces every path with a home-based default, including
        // the result file and the xml path set above. The card program is found in home's cartomat
        // subfolder.
        ResetPaths(s, PathReset::ProgramFolder, home);
        QCOMPARE(twelvePaths(s),
                 expectedUnder(home, home + u"result.txt"_s, home + u"cartomat/cartomat"_s));
        QCOMPARE(PathResetCaption(PathReset::ProgramFolder, home, s),
                 u"Reset all paths to <"_s + home + u'>');

        // Here no path has a drive letter: the second reset gives the same.
        ResetPaths(s, PathReset::ProgramFolderWithoutDrive, home);
        QCOMPARE(twelvePaths(s),
                 expectedUnder(home, home + u"result.txt"_s, home + u"cartomat/cartomat"_s));
        // The drive is stripped and the separator style kept: C:/Tabulon/ gives /Tabulon/.
        QCOMPARE(PathResetBase(PathReset::ProgramFolderWithoutDrive, u"C:/Tabulon/"_s, s),
                 u"/Tabulon/"_s);
        // Each button's caption is its own, here and with a drive letter.
        QCOMPARE(PathResetCaption(PathReset::ProgramFolderWithoutDrive, home, s),
                 u"Reset all paths to <"_s + home + u"> (no drive letter to leave out)"_s);
        QCOMPARE(PathResetCaption(PathReset::ProgramFolderWithoutDrive, u"C:/Tabulon/"_s, s),
                 u"Reset all paths to </Tabulon/>"_s);
        Settings windows;
        // A fresh Settings and a backslash path with a drive: the result file gets the stripped
        // base, with its backslashes kept.
        ResetPaths(windows, PathReset::ProgramFolderWithoutDrive, u"C:\\Tabulon\\"_s);
        QCOMPARE(windows.result, u"\\Tabulon\\result.txt"_s);

        // Third: everything but the result file moves under the result's folder.
        const QString other = home + u"other/"_s;
        // A program is placed in the other folder so the third reset has one to find there; the
        // result file is then moved into that folder.
        dir.write(u"other/cartomat/cartomat.exe"_s, "x");
        s.result = other + u"list.txt"_s;
        QCOMPARE(PathResetCaption(PathReset::ResultFolder, home, s),
                 u"Reset all paths but the result file to <"_s + other + u'>');
        // The result keeps its own name, list.txt. The other eleven paths, cartomat among them,
        // are rebuilt under other/, and home plays no part.
        ResetPaths(s, PathReset::ResultFolder, home);
        QCOMPARE(twelvePaths(s),
                 expectedUnder(other, other + u"list.txt"_s, other + u"cartomat/cartomat.exe"_s));
        // A result file without a folder leaves the paths relative.
        s.result = u"list.txt"_s;
        // A result file with no folder gives an empty base, so each path is just its bare name and
        // the caption shows empty brackets.
        ResetPaths(s, PathReset::ResultFolder, home);
        QCOMPARE(s.xmlpath, u"xml"_s);
        QCOMPARE(s.result, u"list.txt"_s);
        QCOMPARE(PathResetCaption(PathReset::ResultFolder, home, s),
                 u"Reset all paths but the result file to <>"_s);
    }

    void pathsWindowPosition()
    {
        test::TempFolder dir;
        const QString file = dir.write(u"tabulon.ini"_s, "[main]\nwait=3000\n[paths]\nother=1\n");
        const QSize screen(1280, 1024), window(400, 300);
        // Nothing is stored for the paths window yet, so it is centred: (1280 - 400) / 2 = 440 and
        // (1024 - 300) / 2 = 362.
        QCOMPARE(LoadPathsWindowPos(file, screen, window), QPoint(440, 362));
        // Saving adds paths_left and paths_top to the paths section after the key already there
        // and leaves the main section untouched, as the checks below confirm.
        QVERIFY(SavePathsWindowPos(file, QPoint(30, 2000)));
        IniFile ini;
        QVERIFY(ini.load(file));
        QCOMPARE(ini.value(u"main"_s, u"wait"_s, QString()), u"3000"_s);
        QCOMPARE(ini.keys(u"paths"_s), (QStringList{u"other"_s, u"paths_left"_s, u"paths_top"_s}));
        // The top was stored beyond the screen: it comes back centred.
        QCOMPARE(LoadPathsWindowPos(file, screen, window), QPoint(30, 362));
        // The stored values read back as written, 2000 included; the centring is done by
        // LoadPathsWindowPos, not in the file.
        const PathsWindowPosition stored = ReadPathsWindowPosition(ini);
        QCOMPARE(stored.paths_left, std::optional<int>(30));
        QCOMPARE(stored.paths_top, std::optional<int>(2000));
    }
};

QTEST_GUILESS_MAIN(TestDataPaths)
#include "tst_datapaths.moc"
