/*
 * Checks IniFile, a text model of an INI file. The tests cover reading sections and keys from
 * text, writing that text back unchanged, editing values, keys and sections in place, and loading
 * and saving files. Lookups of sections and keys ignore case. Lines that are not keys are kept as
 * written, and each edit is expected to touch only its own line.
 */
#include "settings/inifile.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void readsSectionsAndKeepsEveryLine()
    {
        const QString text = u"; written by hand\n"
                             "[main]\n"
                             "user = Bob  \n"
                             "; a comment=not a key\n"
                             "sepa_tags=\", \"\n"
                             "user=second\n"
                             "\n"
                             "[Rank]\n"
                             "year=2001\n"
                             "broken line\n"_s;
        const IniFile ini = IniFile::fromText(text);
        // The text comes back character for character: comments, the blank line, the duplicate
        // key, trailing blanks and the line with no equals sign all survive.
        QCOMPARE(ini.toText(), text);
        QCOMPARE(ini.sections(), (QStringList{u"main"_s, u"Rank"_s}));
        // The second user line is not listed again. Neither the comment line, despite its equals
        // sign, nor the broken line is a key.
        QCOMPARE(ini.keys(u"main"_s), (QStringList{u"user"_s, u"sepa_tags"_s}));
        // The value is the text after the equals sign, as written; the first
        // of two equal keys counts; names match ignoring case.
        QCOMPARE(ini.value(u"MAIN"_s, u"User"_s), std::optional<QString>(u" Bob  "_s));
        // The three-argument form gives the stored text, here 2001; its fallback x would apply
        // only if the key were absent.
        QCOMPARE(ini.value(u"rank"_s, u"year"_s, u"x"_s), u"2001"_s);
        QVERIFY(!ini.contains(u"main"_s, u"; a comment"_s));
        QVERIFY(!ini.value(u"main"_s, u"absent"_s).has_value());
        QVERIFY(!ini.value(u"nosuch"_s, u"user"_s).has_value());
    }

    void crLfFileReadsLikeLf()
    {
        // CR LF line ends read like LF, so the value carries no trailing carriage return.
        const IniFile ini = IniFile::fromText(u"[a]\r\nk=v\r\n"_s);
        QCOMPARE(ini.value(u"a"_s, u"k"_s, QString()), u"v"_s);
    }

    void editsChangeOnlyWhatTheyTouch()
    {
        IniFile ini = IniFile::fromText(u"[main]\n; keep me\nuser=a\nwait=1\n\n[paths]\n"
                                        "paths_left=5\n"_s);
        ini.setValue(u"main"_s, u"USER"_s, u"b"_s);   // in place, keeps the written name
        ini.setValue(u"main"_s, u"genre"_s, u"3"_s);  // after the last key, before the gap
        ini.setValue(u"setup"_s, u"days"_s, u"30"_s); // new section at the end
        ini.remove(u"main"_s, u"wait"_s);
        QCOMPARE(ini.toText(), u"[main]\n; keep me\nuser=b\ngenre=3\n\n[paths]\npaths_left=5\n"
                               "[setup]\ndays=30\n"_s);

        // Clearing a section removes its keys but keeps its header and its comment line, as the
        // next two checks show.
        ini.clearSection(u"main"_s);
        QVERIFY(ini.keys(u"main"_s).isEmpty());
        QVERIFY(ini.toText().startsWith(u"[main]\n; keep me\n"_s));
        ini.removeSection(u"paths"_s);
        QVERIFY(!ini.hasSection(u"paths"_s));
        // Removing the paths section leaves the setup section that followed it intact.
        QCOMPARE(ini.value(u"setup"_s, u"days"_s, QString()), u"30"_s);
    }

    void valueCannotOpenALineOfItsOwn()
    {
        IniFile ini;
        // The value holds line breaks and a section header. Written out and read again, it must
        // stay inside the one user key and open no site section.
        ini.setValue(u"main"_s, u"user"_s, u"x\r\n[site]\nbase=http://elsewhere"_s);
        const IniFile reread = IniFile::fromText(ini.toText());
        QCOMPARE(reread.sections(), QStringList{u"main"_s});
        QCOMPARE(reread.keys(u"main"_s), QStringList{u"user"_s});
    }

    void fileRoundTrip()
    {
        test::TempFolder dir;
        IniFile missing;
        // Loading a missing file reports failure and leaves the object with no sections.
        QVERIFY(!missing.load(dir.file(u"none.ini"_s)));
        QVERIFY(missing.sections().isEmpty());

        IniFile ini;
        ini.setValue(u"main"_s, u"user"_s, u"Jürgen"_s);
        QVERIFY(ini.save(dir.file(u"t.ini"_s)));
        IniFile back;
        QVERIFY(back.load(dir.file(u"t.ini"_s)));
        QCOMPARE(back.value(u"main"_s, u"user"_s, QString()), u"Jürgen"_s);
        // A file from the old code page still reads.
        dir.write(u"old.ini"_s, "[main]\nuser=M\xfcller\n");
        QVERIFY(back.load(dir.file(u"old.ini"_s)));
        // The file is not valid UTF-8, yet the name still reads as Müller.
        QCOMPARE(back.value(u"main"_s, u"user"_s, QString()), u"Müller"_s);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
