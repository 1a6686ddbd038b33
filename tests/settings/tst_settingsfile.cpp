/*
 * Checks reading and writing the settings file and the files kept beside it. The tests cover
 * defaults when no file exists, the bounds on the calls delay, the eight-box option string, and
 * round trips of every key in two locales. They also cover hand-written files, the keeping of
 * foreign sections and keys, the window position, the card program search, profiles and the
 * history lists. Every key in SettingKeys is changed and compared, so the round-trip checks follow
 * that table. Each test gives a Session its own temporary folder, where the settings, profile and
 * history files are looked up.
 */
#include "common/textfile.h"
#include "fakerun.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "state/history.h"
#include "state/session.h"
#include "state/sessionfile.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

namespace {

// Every key's value as the file writes it, so two settings compare key by key.
QStringList valueTexts(const Settings &s, bool writtenOnly)
{
    QStringList out;
    // With writtenOnly set, keys the file never writes are skipped. Prefixing each value with its
    // key makes a failed comparison name the key.
    for (const SettingKey &key : SettingKeys())
        if (key.written || !writtenOnly)
            out << key.key + u'=' + SettingValueText(key, s);
    return out;
}

// A value of the key's type that differs from the default.
void changeKey(const SettingKey &key, Settings &s, int index)
{
    // The change starts from the key's current value, so applied to the defaults it gives a value
    // that differs from the default for every type.
    const QVariant v = key.get(s);
    switch (key.type) {
    case SettingType::Integer:
        // Adding 7 plus the index also makes neighbouring integer keys differ from one another.
        key.set(s, v.toInt() + 7 + index);
        break;
    case SettingType::Boolean:
        key.set(s, !v.toBool());
        break;
    case SettingType::TriState:
        // Tri-state values run 0, 1, 2; adding one modulo 3 always moves to another state, so 2
        // becomes 0.
        key.set(s, (v.toInt() + 1) % 3);
        break;
    case SettingType::Date:
        // A day above 12 catches day and month read the wrong way round.
        key.set(s, QDate(2019, 2, 28).addDays(index));
        break;
    case SettingType::Real:
        // The index in eighths keeps each real key distinct and fractional, so the locale's
        // decimal separator shows in the file.
        key.set(s, 1234.5678 + index / 8.0);
        break;
    case SettingType::String:
        // A value with a drive, a slash and a blank, made unique by the key name.
        key.set(s, QString(u"C:/My Games/"_s + key.key));
        break;
    case SettingType::QuotedString:
        // Blanks at both ends, quotes of its own at both ends, and both.
        if (index % 3 == 0)
            key.set(s, QString(u" ; "_s + key.key + u' '));
        else if (index % 3 == 1)
            key.set(s, QString(u'"' + key.key + u'"'));
        else
            key.set(s, QString(u" \""_s + key.key + u"\" "_s));
        break;
    }
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    // changedValuesRoundTrip changes the default locale, which would otherwise carry into later
    // tests, so every test ends in the C locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void noFileGivesDefaults()
    {
        test::TempFolder dir;
        Session session(dir.path());
        // These are changed before loading to show that loading sets defaults rather than merging
        // into the current values.
        session.settings.wait = 9999; // a current value must not survive
        session.site.base = u"http://127.0.0.1:8080/"_s;
        LoadSettings(session, SettingsFileName(dir.path()));
        const Settings &s = session.settings;
        QCOMPARE(s.optionString(), u"12222222"_s);
        QCOMPARE(s.action, ListAction::Rep);
        QCOMPARE(s.wait, 2000);
        QVERIFY(!s.full);
        QVERIFY(!s.hiddenfeature);
        QVERIFY(!s.dezu);
        QCOMPARE(s.sepa_tags, u", "_s);
        QCOMPARE(s.sepa_mechanic, u"\\13\\"_s);
        QCOMPARE(s.result, dir.path() + u"result.txt"_s);
        QCOMPARE(s.date_start, QDate(QDate::currentDate().year(), 1, 1));
        // bgggame is derived from the site base set above, with boardgame/ appended; the result
        // file defaults to result.txt in the session folder.
        QCOMPARE(s.bgggame, u"http://127.0.0.1:8080/boardgame/"_s);
        QVERIFY(s.cartomatpath.isEmpty());
        QVERIFY(s.save_unicode); // no card program here
        QVERIFY(!s.main_left.has_value());
        QVERIFY(!QFile::exists(SettingsFileName(dir.path()))); // reading writes nothing
    }

    void callsDelayBounds_data()
    {
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("used");
        QTest::addColumn<QString>("notice");
        // Without hidden features the delay is kept within 2000 to 120000 ms. A value outside gets
        // a notice naming the limit used; a value inside gets an empty notice.
        QTest::addRow("default") << 2000 << false << 2000 << QString();
        QTest::addRow("within") << 7500 << false << 7500 << QString();
        QTest::addRow("below") << 500 << false << 2000
                               << u"The calls delay of 500 ms is below the site's limit: 2000 ms "
                                  "is used."_s;
        QTest::addRow("zero") << 0 << false << 2000
                              << u"The calls delay of 0 ms is below the site's limit: 2000 ms is "
                                 "used."_s;
        QTest::addRow("above") << 500000 << false << 120000
                               << u"The calls delay of 500000 ms is above the site's limit: "
                                  "120000 ms is used."_s;
        // With hidden features both limits are lifted, but a negative delay is still raised to 0,
        // with the same kind of notice.
        QTest::addRow("hidden features, low") << 500 << true << 500 << QString();
        QTest::addRow("hidden features, high") << 500000 << true << 500000 << QString();
        QTest::addRow("hidden features, negative")
            << -5 << true << 0
            << u"The calls delay of -5 ms is below the site's limit: 0 ms is used."_s;
    }
    void callsDelayBounds()
    {
        QFETCH(int, wait);
        QFETCH(bool, hidden);
        QFETCH(int, used);
        QFETCH(QString, notice);
        Settings s;
        s.wait = wait;
        s.hiddenfeature = hidden;
        QCOMPARE(CallsDelayMs(s), used);
        QCOMPARE(CallsDelayNotice(s), notice);
    }

    void optionString_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("result"); // starting from "12222222"
        // Each of the first eight characters sets one box, starting from the default 12222222.
        QTest::addRow("all set") << u"01201201"_s << u"01201201"_s;
        QTest::addRow("short leaves the rest") << u"00"_s << u"00222222"_s;
        // Only the digits 0, 1 and 2 set a box. In 0x3 -1..9 the leading 0 and the 1 in sixth
        // place apply; x, 3, blank, minus and the dots leave a 2; and the 9 falls past eight.
        QTest::addRow("other characters leave a box") << u"0x3 -1..9"_s << u"02222122"_s;
        QTest::addRow("past eight ignored") << u"000000000"_s << u"00000000"_s;
        QTest::addRow("empty") << QString() << u"12222222"_s;
    }
    void optionString()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, result);
        Settings s;
        s.setOptionString(loaded);
        QCOMPARE(s.optionString(), result);
        // The first box is tag_own, and a 1 there means Checked.
        QCOMPARE(s.tag_own == TriState::Checked, result.at(0) == u'1');
    }

    void defaultsRoundTrip()
    {
        test::TempFolder dir;
        Session session(dir.path());
        LoadSettings(session, dir.file(u"none.ini"_s));
        QVERIFY(SaveSettings(session, SettingsFileName(dir.path())));
        Session back(dir.path());
        // The loaded file must replace this value, so a load that kept current values would show
        // up in the comparison below.
        back.settings.wait = 1;
        LoadSettings(back, SettingsFileName(dir.path()));
        // All keys are compared as text, unwritten ones too; those read back as their defaults on
        // both sides.
        QCOMPARE(valueTexts(back.settings, false), valueTexts(session.settings, false));
    }

    void changedValuesRoundTrip_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("realText");
        QTest::addColumn<QString>("dateText");
        // In the C locale reals use a dot and dates appear as day, short month name and year. In
        // German reals use a comma and dates appear as dd.MM.yyyy. Each pattern is searched for in
        // the saved text.
        QTest::addRow("C") << QLocale::c() << u"\nconv0=\\d+\\.\\d+\n"_s
                           << u"\ndate_start=\\d+ \\w{3} 2019\n"_s;
        QTest::addRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << u"\nconv0=\\d+,\\d+\n"_s
                                << u"\ndate_start=\\d\\d\\.\\d\\d\\.2019\n"_s;
    }
    void changedValuesRoundTrip()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, realText);
        QFETCH(QString, dateText);
        // This is set before the session is built, so the defaults, the saving and the loading all
        // run in this locale; cleanup restores C.
        QLocale::setDefault(locale);
        test::TempFolder dir;
        Session session(dir.path());
        const Settings defaults = session.settings;
        int index = 0;
        for (const SettingKey &key : SettingKeys()) {
            // Each key gets a value other than its default, and the running index varies the
            // values between keys of one type.
            changeKey(key, session.settings, index++);
            // Comparing the text form shows that the change will reach the file; the key is named
            // on failure.
            QVERIFY2(SettingValueText(key, session.settings) != SettingValueText(key, defaults),
                     qPrintable(key.key));
        }
        const QString file = SettingsFileName(dir.path());
        QVERIFY(SaveSettings(session, file));
        // The file is read raw as UTF-8 so the regular expressions see the text exactly as
        // written.
        const QString text = QString::fromUtf8(dir.read(u"tabulon.ini"_s));
        QVERIFY2(text.contains(QRegularExpression(realText)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(dateText)), qPrintable(text));

        Session back(dir.path());
        LoadSettings(back, file);
        // Only written keys are compared, since unwritten ones cannot come back through the file.
        for (const SettingKey &key : SettingKeys())
            if (key.written)
                QVERIFY2(key.get(back.settings) == key.get(session.settings),
                         qPrintable(key.key + u": "_s + SettingValueText(key, back.settings)));
        // The read-only switches are never written: they read as defaults.
        QVERIFY(!back.settings.full);
        QVERIFY(!text.contains(u"\nfull="_s));
        QVERIFY(!text.contains(u"hiddenfeature"_s));
    }

    void keysWrittenInTableOrder()
    {
        test::TempFolder dir;
        Session session(dir.path());
        QVERIFY(SaveSettings(session, SettingsFileName(dir.path())));
        IniFile ini;
        QVERIFY(ini.load(SettingsFileName(dir.path())));
        QStringList expectedMain, expectedSetup;
        for (const SettingKey &key : SettingKeys())
            if (key.written)
                (key.section == u"main"_s ? expectedMain : expectedSetup) << key.key;
        QCOMPARE(ini.keys(u"main"_s), expectedMain);
        QCOMPARE(ini.keys(u"setup"_s), expectedSetup);
        // sepa_tags is written in double quotes, so its trailing blank survives.
        QCOMPARE(ini.value(u"main"_s, u"sepa_tags"_s, QString()), u"\", \""_s);
    }

    void handWrittenFileReadsAsIntended()
    {
        test::TempFolder dir;
        // A hand-written file with CR LF ends, blanks around names and values, quotes, a key in
        // capitals and values of the wrong form; each check below shows how one of them is read.
        dir.write(u"tabulon.ini"_s, "[main]\r\n"
                                    "user=  \"Some User\"  \r\n"
                                    "sepa_mechanic=\"\\13\\\"\r\n"
                                    "sepa_tags=\", \"\r\n"
                                    "sepa_designer = \" / \"  \r\n"
                                    "prefix_tags=[ \r\n"
                                    "tag_own=5\r\n"
                                    "tag_prev=0\r\n"
                                    "tag_trade=1\r\n"
                                    "tag_want=-1\r\n"
                                    "newgames=yes\r\n"
                                    "descri=no\r\n"
                                    "limitdesc=7\r\n"
                                    "wait= 3500\r\n"
                                    "genre=abc\r\n"
                                    "chardesc=\r\n"
                                    "date_start=15 Mar 2021\r\n"
                                    "date_end=31/12\r\n"
                                    "from_date=2010-06-30\r\n"
                                    "full=1\r\n"
                                    "FAMILY=Tile games\r\n"
                                    "[setup]\r\n"
                                    "curr3=CHF\r\n"
                                    "conv1=0.92\r\n"
                                    "conv2=lots\r\n"
                                    "days=30\r\n");
        Session session(dir.path());
        LoadSettings(session, SettingsFileName(dir.path()));
        const Settings &s = session.settings;
        // Blanks outside the quotes are dropped and the quotes are removed.
        QCOMPARE(s.user, u"Some User"_s);
        QCOMPARE(s.family, u"Tile games"_s);
        QCOMPARE(s.sepa_mechanic, u"\\13\\"_s);
        QCOMPARE(s.sepa_tags, u", "_s);
        // The blank before the equals sign and those outside the quotes don't count; the ones
        // inside the quotes do.
        QCOMPARE(s.sepa_designer, u" / "_s);
        QCOMPARE(s.prefix_tags, u"[ "_s);          // unquoted: every blank is part of it
        QCOMPARE(s.optionString(), u"00102222"_s); // 5 and -1 read as unchecked
        QCOMPARE(s.newgames, false);               // a word: the default
        QCOMPARE(s.descri, true);
        QCOMPARE(s.limitdesc, true);
        QCOMPARE(s.wait, 3500);
        QCOMPARE(s.genre, Genre::Boardgames);
        QCOMPARE(s.chardesc, 512);
        QCOMPARE(s.date_start, QDate(2021, 3, 15));
        // 31/12 has no year, so the current year is used; 15 Mar 2021 and 2010-06-30 show two more
        // accepted date forms.
        QCOMPARE(s.date_end, QDate(QDate::currentDate().year(), 12, 31));
        QCOMPARE(s.from_date, QDate(2010, 6, 30));
        // full is read from the file even though it is never written back.
        QVERIFY(s.full);
        QCOMPARE(s.curr[3], u"CHF"_s);
        QCOMPARE(s.conv[1], 0.92);
        // An unreadable real, lots, reads as 0.
        QCOMPARE(s.conv[2], 0.0);
        QCOMPARE(s.days, 30);
    }

    void otherSectionsAndKeysSurviveARewrite()
    {
        test::TempFolder dir;
        dir.write(u"tabulon.ini"_s, "; my settings\n"
                                    "[site]\n"
                                    "base=http://127.0.0.1:9/\n"
                                    "[main]\n"
                                    "wait=4000\n"
                                    "hiddenfeature=1\n"
                                    "my_own_key= keep  me \n"
                                    "[paths]\n"
                                    "paths_left=12\n"
                                    "[rank]\n"
                                    "genre=2\n"
                                    "pages=3\n");
        const QString file = SettingsFileName(dir.path());
        Session session(dir.path());
        LoadSettings(session, file);
        session.settings.wait = 5000;
        // Only wait changes; the leading comment and every foreign section and key must survive
        // the rewrite.
        QVERIFY(SaveSettings(session, file));

        IniFile ini;
        QVERIFY(ini.load(file));
        QCOMPARE(ini.sections(),
                 (QStringList{u"site"_s, u"main"_s, u"paths"_s, u"rank"_s, u"setup"_s}));
        QVERIFY(ini.toText().startsWith(u"; my settings\n[site]\nbase=http://127.0.0.1:9/\n"_s));
        QCOMPARE(ini.value(u"main"_s, u"wait"_s, QString()), u"5000"_s);
        // hiddenfeature is not among the written keys, yet its line stays because the rewrite
        // keeps keys it does not write.
        QCOMPARE(ini.value(u"main"_s, u"hiddenfeature"_s, QString()), u"1"_s);
        QCOMPARE(ini.value(u"main"_s, u"my_own_key"_s, QString()), u" keep  me "_s);
        QCOMPARE(ini.value(u"paths"_s, u"paths_left"_s, QString()), u"12"_s);
        QCOMPARE(ini.keys(u"rank"_s), (QStringList{u"genre"_s, u"pages"_s}));
        QCOMPARE(ini.value(u"rank"_s, u"genre"_s, QString()), u"2"_s);
        // Ours first in key order, the others after them.
        const QStringList mainKeys = ini.keys(u"main"_s);
        QCOMPARE(mainKeys.first(), u"main_left"_s);
        // The written keys come first, from main_left on; the two foreign ones end the section in
        // their file order.
        QCOMPARE(mainKeys.mid(mainKeys.size() - 2),
                 (QStringList{u"hiddenfeature"_s, u"my_own_key"_s}));
    }

    void windowPosition_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QPoint>("expected");
        // Screen 1920 x 1080, window 800 x 600: centred at 560, 240.
        QTest::addRow("absent") << QByteArray() << QPoint(560, 240);
        QTest::addRow("on screen") << QByteArray("main_left=100\nmain_top=50\n") << QPoint(100, 50);
        // Left 2500 is past the 1920 width, so only the left is centred and the top of 50 is kept.
        QTest::addRow("from a larger screen")
            << QByteArray("main_left=2500\nmain_top=50\n") << QPoint(560, 50);
        // A window that would end before the screen's edge is centred: -900 + 800 = -100 and -601
        // + 600 = -1 are both below 0.
        QTest::addRow("wholly before the edge")
            << QByteArray("main_left=-900\nmain_top=-601\n") << QPoint(560, 240);
        // Part of the window stays on screen, since -300 + 800 = 500 and -100 + 600 = 500, so the
        // negative values are kept.
        QTest::addRow("partly before the edge")
            << QByteArray("main_left=-300\nmain_top=-100\n") << QPoint(-300, -100);
        QTest::addRow("unreadable")
            << QByteArray("main_left=left\nmain_top=\n") << QPoint(560, 240);
    }
    void windowPosition()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QPoint, expected);
        test::TempFolder dir;
        dir.write(u"tabulon.ini"_s, "[main]\n" + stored);
        Session session(dir.path());
        // Screen and window sizes are passed in, so the result does not depend on a real screen.
        LoadSettings(session, SettingsFileName(dir.path()), QSize(1920, 1080), QSize(800, 600));
        // An absent coordinate would show as -1, which no row expects.
        QCOMPARE(
            QPoint(session.settings.main_left.value_or(-1), session.settings.main_top.value_or(-1)),
            expected);
    }

    void cardProgramSearchAndUnicodeDefault_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<bool>("unicode");
        // With no card program found, save_unicode is on. A program beside the settings or in the
        // cartomat subfolder turns it off unless the file stores a readable switch.
        QTest::addRow("none") << QString() << QByteArray() << QString() << true;
        QTest::addRow("beside the settings")
            << u"cartomat.exe"_s << QByteArray() << u"cartomat.exe"_s << false;
        QTest::addRow("only in the subfolder")
            << u"cartomat/cartomat"_s << QByteArray() << u"cartomat/cartomat"_s << false;
        QTest::addRow("stored switch wins")
            << u"cartomat/cartomat"_s << QByteArray("save_unicode=1\n") << u"cartomat/cartomat"_s
            << true;
        // yes is not a readable switch, so the rule based on the found program decides.
        QTest::addRow("unreadable switch takes the rule")
            << u"cartomat/cartomat"_s << QByteArray("save_unicode=yes\n") << u"cartomat/cartomat"_s
            << false;
        // A stored path is kept even though no file is there, and the switch is expected on.
        QTest::addRow("stored path to nothing")
            << u"cartomat/cartomat"_s << QByteArray("cartomatpath=/nowhere/cartomat\n")
            << u"/nowhere/cartomat"_s << true;
    }
    void cardProgramSearchAndUnicodeDefault()
    {
        QFETCH(QString, programFile);
        QFETCH(QByteArray, ini);
        QFETCH(QString, expectedPath);
        QFETCH(bool, unicode);
        test::TempFolder dir;
        QDir().mkpath(dir.file(u"cartomat"_s)); // a folder of that name is not the program
        if (!programFile.isEmpty())
            dir.write(programFile, "#!/bin/sh\n");
        dir.write(u"tabulon.ini"_s, "[main]\n" + ini);
        Session session(dir.path());
        LoadSettings(session, SettingsFileName(dir.path()));
        // Expected paths that are empty or absolute are used as they are; relative ones are joined
        // to the temporary folder.
        const QString expected = expectedPath.isEmpty() || expectedPath.startsWith(u'/')
                                     ? expectedPath
                                     : dir.file(expectedPath);
        QCOMPARE(session.settings.cartomatpath, expected);
        QCOMPARE(session.settings.save_unicode, unicode);
    }

    void profiles()
    {
        test::TempFolder dir;
        dir.write(u"tabulon.ini"_s, "[main]\nwait=3000\n");
        // Neither the settings file itself, a .bak file nor a folder named .ini counts as a
        // profile; the listed names are lower-cased and sorted.
        dir.write(u"TABULON.INI.bak"_s, "");
        dir.write(u"Zeta.INI"_s, "[main]\nwait=7000\n");
        dir.write(u"alpha.ini"_s, "[main]\nuser=ann\n");
        QDir().mkpath(dir.file(u"folder.ini"_s));
        QCOMPARE(ListProfiles(dir.path()), (QStringList{u"alpha.ini"_s, u"zeta.ini"_s}));

        Session session(dir.path());
        LoadSettings(session, SettingsFileName(dir.path()));
        QCOMPARE(session.settings.wait, 3000);
        // The entry is lower-cased; the file keeps its case.
        QVERIFY(LoadProfile(session, u"zeta.ini"_s));
        QCOMPARE(session.settings.wait, 7000);
        QCOMPARE(session.settings.last_profile, u"zeta.ini"_s);
        // A key absent from the profile takes its default, not the current value.
        QVERIFY(LoadProfile(session, u"alpha.ini"_s));
        QCOMPARE(session.settings.user, u"ann"_s);
        QCOMPARE(session.settings.wait, 2000);
        // A vanished profile is ignored.
        const Settings before = session.settings;
        QVERIFY(!LoadProfile(session, u"gone.ini"_s));
        // A name that leaves the folder is refused, so the settings file cannot be loaded as a
        // profile.
        QVERIFY(!LoadProfile(session, u"../tabulon.ini"_s));
        // Both refused loads leave every value as it was.
        QCOMPARE(valueTexts(session.settings, false), valueTexts(before, false));

        // The last profile is matched ignoring case; a name missing from the list, or no name,
        // selects nothing.
        QCOMPARE(ProfileToSelect({u"alpha.ini"_s, u"zeta.ini"_s}, u"Zeta.ini"_s), u"zeta.ini"_s);
        QCOMPARE(ProfileToSelect({u"alpha.ini"_s}, u"zeta.ini"_s), QString());
        QCOMPARE(ProfileToSelect({u"alpha.ini"_s}, QString()), QString());
    }

    void profileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addRow("no extension") << u"Evening"_s << u"Evening.ini"_s;
        // Only the last extension is replaced by .ini, whatever it is; the dot in v1.2 stays.
        QTest::addRow("other extension") << u"Evening.cfg"_s << u"Evening.ini"_s;
        QTest::addRow("two dots") << u"v1.2.txt"_s << u"v1.2.ini"_s;
        QTest::addRow("already ini") << u"big.ini"_s << u"big.ini"_s;
        // Slashes and backslashes become underscores, so the file stays in the profile folder.
        QTest::addRow("cannot leave the folder") << u"dir/sub\\x"_s << u"dir_sub_x.ini"_s;
        // A name of blanks only gives an empty file name.
        QTest::addRow("empty") << u"  "_s << QString();
    }
    void profileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(ProfileFileName(typed), saved);
    }

    void saveProfile()
    {
        test::TempFolder dir;
        // An older profile of that name goes first, with everything in it.
        dir.write(u"evening.ini"_s, "[rank]\ngenre=1\n[main]\nfull=1\n");
        Session session(dir.path());
        session.settings.wait = 6500;
        // picker stands for the list in the profile choice; actProfileSave updates it.
        QStringList picker = ListProfiles(dir.path());
        QCOMPARE(picker, QStringList{u"evening.ini"_s});

        test::FakeRunControl run;
        // The answer to the name question. The typed case is kept for the file, giving
        // Evening.ini.
        run.textAnswers.enqueue(u"Evening.cfg"_s);
        QCOMPARE(actProfileSave(session, run, picker), u"Evening.ini"_s);
        QCOMPARE(run.questions, QStringList{u"Profile name"_s});
        QVERIFY(QFile::exists(dir.file(u"Evening.ini"_s)));
        // The older evening.ini, the same name but for case, is deleted first, so its rank section
        // and full key do not reach the new file.
        QVERIFY(!QFile::exists(dir.file(u"evening.ini"_s)));
        IniFile ini;
        QVERIFY(ini.load(dir.file(u"Evening.ini"_s)));
        QCOMPARE(ini.value(u"main"_s, u"wait"_s, QString()), u"6500"_s);
        QVERIFY(!ini.hasSection(u"rank"_s));
        QVERIFY(!ini.contains(u"main"_s, u"full"_s));
        // The same profile saved again: the picker keeps its one entry.
        QCOMPARE(picker, QStringList{u"evening.ini"_s});
        QCOMPARE(ListProfiles(dir.path()), QStringList{u"evening.ini"_s});
        // A new name is shown as typed until the next start, then lower-cased.
        run.textAnswers.enqueue(u"Late Night"_s);
        QCOMPARE(actProfileSave(session, run, picker), u"Late Night.ini"_s);
        // A new name is appended to the picker as typed and becomes last_profile.
        QCOMPARE(picker, (QStringList{u"evening.ini"_s, u"Late Night.ini"_s}));
        QCOMPARE(session.settings.last_profile, u"Late Night.ini"_s);
        // Listing the folder again lower-cases the name, and the profile loads back with its wait
        // of 6500.
        QCOMPARE(ListProfiles(dir.path()), (QStringList{u"evening.ini"_s, u"late night.ini"_s}));
        QVERIFY(LoadProfile(session, u"late night.ini"_s));
        QCOMPARE(session.settings.wait, 6500);

        // An empty answer, or a cancelled question, saves nothing.
        run.textAnswers.enqueue(QString());
        QCOMPARE(actProfileSave(session, run, picker), QString());
        // No answer is queued this time, which is the cancelled case.
        QCOMPARE(actProfileSave(session, run, picker), QString());
        // Only the two profiles are on disk.
        QCOMPARE(QDir(dir.path()).entryList({u"*.ini"_s}).size(), 2);

        // The settings file is no profile to overwrite.
        run.textAnswers.enqueue(u"Tabulon"_s);
        // Tabulon would become tabulon.ini, the settings file; the save is refused with one
        // message, and no file is written.
        QCOMPARE(actProfileSave(session, run, picker), QString());
        QCOMPARE(run.messages.size(), 1);
        QVERIFY(!QFile::exists(dir.file(u"tabulon.ini"_s)));
    }

    void historyLists()
    {
        test::TempFolder dir;
        // history.txt has CR LF ends and a blank line; the users come back sorted ignoring case,
        // without the blank.
        dir.write(u"history.txt"_s, "zoe\r\nAnn\r\n\r\nbob\r\n");
        dir.write(u"family.txt"_s, "M\xfcller games\n"); // old code page
        dir.write(u"vivudiv2.txt"_s, "");
        dir.write(u"vivudiv1.txt"_s, "");
        // report1.txt becomes a template entry, while notes.txt matches no list.
        dir.write(u"report1.txt"_s, "");
        dir.write(u"notes.txt"_s, "");
        Session session(dir.path());
        // Set before loading: with no geeklist.txt, this list must stay as it was.
        session.historyGeeklists = {u"kept [1]"_s};
        LoadSettings(session, SettingsFileName(dir.path()));
        QCOMPARE(session.historyUsers, (QStringList{u"Ann"_s, u"bob"_s, u"zoe"_s}));
        QCOMPARE(session.historyFamilies, QStringList{u"Müller games"_s});
        QCOMPARE(session.historyGeeklists, QStringList{u"kept [1]"_s}); // no file: as it was
        // With no scripts.txt, the vivudiv files in the folder form the scripts list, sorted by
        // name.
        QCOMPARE(session.historyScripts,
                 (QStringList{dir.file(u"vivudiv1.txt"_s), dir.file(u"vivudiv2.txt"_s)}));
        QCOMPARE(session.historyTemplates, QStringList{dir.file(u"report1.txt"_s)});

        // A scripts file, once there, is the list.
        dir.write(u"scripts.txt"_s, "/cards/b.txt\n/cards/A.txt\n");
        LoadHistory(session, HistoryList::Scripts);
        // Sorted ignoring case, so A.txt comes before b.txt.
        QCOMPARE(session.historyScripts, (QStringList{u"/cards/A.txt"_s, u"/cards/b.txt"_s}));

        QStringList list{u"Ann"_s, u"zoe"_s};
        // Bob is new and goes between Ann and zoe; the second Ann and the empty entry are not
        // added.
        AddHistoryEntry(list, u"Bob"_s);
        AddHistoryEntry(list, u"Ann"_s);
        AddHistoryEntry(list, QString());
        QCOMPARE(list, (QStringList{u"Ann"_s, u"Bob"_s, u"zoe"_s}));
    }

    void emptyHistoryLeavesItsFile()
    {
        test::TempFolder dir;
        // Existing history files hold old content, and with the user and geeklist histories empty,
        // saving must leave those files unchanged.
        const QByteArray old("someone\r\n");
        dir.write(u"history.txt"_s, old);
        dir.write(u"geeklist.txt"_s, old);
        Session session(dir.path());
        session.historyFamilies = {u"Tiles"_s};
        QVERIFY(SaveSettings(session, SettingsFileName(dir.path())));
        QCOMPARE(dir.read(u"history.txt"_s), old);
        QCOMPARE(dir.read(u"geeklist.txt"_s), old);
        // An empty scripts list creates no file.
        QVERIFY(!QFile::exists(dir.file(u"scripts.txt"_s)));
        // The one non-empty list, families, is written, each line ending in CR LF.
        QCOMPARE(dir.read(u"family.txt"_s), QByteArray("\xef\xbb\xbfTiles\r\n"));
    }

    void historyEncodingFollowsSaveAsUnicode()
    {
        test::TempFolder dir;
        Session session(dir.path());
        session.historyUsers = {u"漢字"_s, u"plain"_s};
        session.settings.save_unicode = true;
        QVERIFY(SaveSettings(session, SettingsFileName(dir.path())));
        // With save_unicode on, the history starts with U+FEFF and is UTF-8 with CR LF line ends.
        QCOMPARE(dir.read(u"history.txt"_s), u"\uFEFF漢字\r\nplain\r\n"_s.toUtf8());
        session.settings.save_unicode = false;
        QVERIFY(SaveSettings(session, SettingsFileName(dir.path())));
        // With it off, each of the two characters that cannot be written becomes a question mark.
        QCOMPARE(dir.read(u"history.txt"_s), QByteArray("??\r\nplain\r\n"));
    }

    void siteSection()
    {
        test::TempFolder dir;
        // The site section has a padded base, a quoted URL, an empty value and a key that matches
        // no field.
        const QString file = dir.write(u"tabulon.ini"_s, "[site]\n"
                                                         "base= http://127.0.0.1:9/ \n"
                                                         "version_url=\"http://v/x.ver\"\n"
                                                         "crowdfunding_base=\n"
                                                         "api_token=never-read\n");
        const SiteConfig site = LoadSiteConfig(file);
        QCOMPARE(site.base, u"http://127.0.0.1:9/"_s);
        QCOMPARE(site.version_url, u"http://v/x.ver"_s);
        // An empty value keeps the default rather than clearing it.
        QCOMPARE(site.crowdfunding_base, SiteConfig().crowdfunding_base);
        QCOMPARE(site.program_page, QString());
        // The game page base is the site base with boardgame/ appended.
        QCOMPARE(GamePageBase(site), u"http://127.0.0.1:9/boardgame/"_s);
        // With no file, the base is the public BoardGameGeek site.
        QCOMPARE(LoadSiteConfig(dir.file(u"none.ini"_s)).base, u"https://boardgamegeek.com"_s);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
