/*
 * Tests RunTables, which collects named items, game links, expansions, related rows, tag counts
 * and votes and turns them into header-first text tables. It also tests WriteAltResult, which
 * writes a copy of the result lines with one 0/1 column per known name. Data goes in through the
 * Record and Count methods. It is read back through files(), which pairs each table name with its
 * lines in a fixed order, or through WriteTables and the bytes on disk. Encoding cases compare
 * those bytes with EncodeLines applied to whole lines.
 */
#include "common/textfile.h"
#include "loader/tables.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;
using tabulon::test::TempFolder;

namespace {

// Finds a table by name in files(). A missing table yields a one-line marker naming it, which no
// expected list equals and which shows in the failure output.
QStringList linesOf(const RunTables &tables, const QString &fileName)
{
    const auto all = tables.files();
    for (const auto &[name, lines] : all)
        if (name == fileName)
            return lines;
    return {QStringLiteral("<missing ") + fileName + u'>'};
}

// Settings with every alternate column off, so a test turns on what it needs.
Settings altOff()
{
    // Starts from default Settings and clears all four alternate-column switches.
    Settings s;
    s.save_alt_cat = false;
    s.save_alt_mec = false;
    s.save_alt_dom = false;
    s.save_alt_fam = false;
    return s;
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT
private slots:
    void sharedDesignerOnceGameLinksPerGame()
    {
        RunTables t;
        // Two games share one designer ID: the designer table gets one row, and the link table
        // gets one row per game.
        t.RecordItem(RunTables::Named::Designer, 398, u"Klaus-Jürgen Wrede"_s, 822);
        t.RecordItem(RunTables::Named::Designer, 398, u"Klaus-Jürgen Wrede"_s, 926);
        // The same game naming the same person twice links once.
        t.RecordItem(RunTables::Named::Designer, 398, u"Klaus-Jürgen Wrede"_s, 926);
        t.RecordItem(RunTables::Named::Publisher, 37, u"Hans im Glück"_s, 822);

        QCOMPARE(linesOf(t, u"tbDesigner.txt"_s),
                 (QStringList{u"ID,Designer"_s, u"398,\"Klaus-Jürgen Wrede\""_s}));
        QCOMPARE(linesOf(t, u"tbGameDesi.txt"_s),
                 (QStringList{u"IDGame,IDDesi"_s, u"822,398"_s, u"926,398"_s}));
        QCOMPARE(linesOf(t, u"tbPublisher.txt"_s),
                 (QStringList{u"ID,Publisher"_s, u"37,\"Hans im Glück\""_s}));
        QCOMPARE(linesOf(t, u"tbGamePubl.txt"_s), (QStringList{u"IDGame,IDPubl"_s, u"822,37"_s}));
        // A kind with nothing recorded still has its table, holding only the header.
        QCOMPARE(linesOf(t, u"tbArtist.txt"_s), QStringList{u"ID,Artist"_s});
        // namedNames lists the distinct names of one kind in recorded order.
        QCOMPARE(t.namedNames(RunTables::Named::Designer), QStringList{u"Klaus-Jürgen Wrede"_s});
    }

    void uniqueIgnoresCaseKeepsFirstSpelling()
    {
        RunTables t;
        t.RecordItem(RunTables::Named::Category, 1010, u"Fantasy"_s, 13);
        t.RecordItem(RunTables::Named::Category, 1002, u"Card Game"_s, 13);
        // The same ID in another case, for another game, adds a link but no row; the first
        // spelling stays.
        t.RecordItem(RunTables::Named::Category, 1010, u"FANTASY"_s, 14);
        // A repeat of game 13 with ID 1010 in lower case adds neither a row nor a second link.
        t.RecordItem(RunTables::Named::Category, 1010, u"fantasy"_s, 13);
        // The quoted form turns an inner double quote into an apostrophe.
        t.RecordItem(RunTables::Named::Category, 7, u"Say \"Cheese\""_s, 14);
        // Unicode case folding, not just ASCII.
        t.RecordItem(RunTables::Named::Family, 5, u"Ärger"_s, 13);
        // The upper-case form folds to the same key as the mixed-case one, so no second family row
        // appears.
        t.RecordItem(RunTables::Named::Family, 5, u"ÄRGER"_s, 13);

        QCOMPARE(linesOf(t, u"tbCategory.txt"_s),
                 (QStringList{u"ID,Category"_s, u"1010,\"Fantasy\""_s, u"1002,\"Card Game\""_s,
                              u"7,\"Say 'Cheese'\""_s}));
        // namedNames holds the stored form, with the apostrophe in place of the quotes.
        QCOMPARE(t.namedNames(RunTables::Named::Category),
                 (QStringList{u"Fantasy"_s, u"Card Game"_s, u"Say 'Cheese'"_s}));
        // Links come out in the order first recorded, each game and item pair once.
        QCOMPARE(
            linesOf(t, u"tbGameCate.txt"_s),
            (QStringList{u"IDGame,IDCate"_s, u"13,1010"_s, u"13,1002"_s, u"14,1010"_s, u"14,7"_s}));
        QCOMPARE(linesOf(t, u"tbFamily.txt"_s), (QStringList{u"ID,Family"_s, u"5,\"Ärger\""_s}));
        QCOMPARE(linesOf(t, u"tbGameFami.txt"_s), (QStringList{u"IDGame,IDFami"_s, u"13,5"_s}));
    }

    // An item may come back under a spelling that differs from the first in
    // more than case: each spelling of an ID is a row of its own, and a later
    // one that differs only in case from any of them is not.
    void itemSpellingsPerId()
    {
        RunTables t;
        using N = RunTables::Named;
        // Under ID 37 the first two spellings each start a row, and so does the first spelling
        // under ID 38. The two case variants for game 3 fold onto 37's existing rows. The new
        // spelling for game 4 adds a fourth row, and the upper-case variant after it adds nothing.
        t.RecordItem(N::Publisher, 37, u"Kosmos"_s, 1);
        t.RecordItem(N::Publisher, 37, u"Franckh-Kosmos"_s, 2);
        t.RecordItem(N::Publisher, 38, u"Kosmos"_s, 2);
        t.RecordItem(N::Publisher, 37, u"KOSMOS"_s, 3);
        t.RecordItem(N::Publisher, 37, u"franckh-kosmos"_s, 3);
        t.RecordItem(N::Publisher, 37, u"Kosmos Verlag"_s, 4);
        t.RecordItem(N::Publisher, 37, u"FRANCKH-KOSMOS"_s, 4);
        QCOMPARE(linesOf(t, u"tbPublisher.txt"_s),
                 (QStringList{u"ID,Publisher"_s, u"37,\"Kosmos\""_s, u"37,\"Franckh-Kosmos\""_s,
                              u"38,\"Kosmos\""_s, u"37,\"Kosmos Verlag\""_s}));
    }

    // The site's IDs as numbers: the same pair once per table whatever the
    // games in between, any integer the site's attributes can hold.
    void gameLinksByNumber()
    {
        RunTables t;
        // IDs are qint64 and must be told apart in full. 4294967309 is 2^32 + 13, so a key cut to
        // 32 bits would merge (4294967309,1) with (13,1). 2147483648 and -2147483648 share their
        // low 32 bits in the same way. (13,-7) and (13,7) differ only by sign. Each pair appears
        // once, at its first position.
        const QList<QPair<qint64, qint64>> links = {
            {13, 926},        {1, 3926},         {13, 926},        {0, 0},
            {13, -7},         {13, 7},           {13, -7},         {4294967309, 1},
            {4294967309, 1},  {13, 1},           {926, 13},        {1, 3926},
            {13, 2147483647}, {13, -2147483648}, {-1, -1},         {-1, -1},
            {-2147483648, 1}, {2147483648, 1},   {-2147483648, 1},
        };
        for (const auto &[game, item] : links)
            t.RecordItem(RunTables::Named::Mechanic, item, u"M"_s, game);
        QCOMPARE(
            linesOf(t, u"tbGameMech.txt"_s),
            (QStringList{u"IDGame,IDMech"_s, u"13,926"_s, u"1,3926"_s, u"0,0"_s, u"13,-7"_s,
                         u"13,7"_s, u"4294967309,1"_s, u"13,1"_s, u"926,13"_s, u"13,2147483647"_s,
                         u"13,-2147483648"_s, u"-1,-1"_s, u"-2147483648,1"_s, u"2147483648,1"_s}));

        // A large run, every link met twice and in between others.
        RunTables many;
        // Item game % 7 repeats across many games while 100000 + game is unique, so 12000 calls
        // hold 6000 distinct links. Only the first pass adds to the expected list.
        QStringList expected{u"IDGame,IDDesi"_s};
        for (int pass = 0; pass < 2; ++pass) {
            for (int game = 1; game <= 3000; ++game) {
                for (int item : {game % 7, 100000 + game}) {
                    many.RecordItem(RunTables::Named::Designer, item, u"D"_s, game);
                    if (pass == 0)
                        expected << QString::number(game) + u',' + QString::number(item);
                }
            }
        }
        // The second pass must add nothing and keep the first pass's order.
        QCOMPARE(linesOf(many, u"tbGameDesi.txt"_s), expected);
    }

    // Both rows run the same checks; the tag says which document's view of the pair is recorded
    // first.
    void expansionPairOnce_data()
    {
        QTest::addColumn<bool>("baseFirst");
        QTest::addRow("base loaded first") << true;
        QTest::addRow("expansion loaded first") << false;
    }
    void expansionPairOnce()
    {
        QFETCH(bool, baseFirst);
        RunTables t;
        // Both documents name the same pair: the base lists its expansion,
        // the expansion lists its base (inbound).
        if (baseFirst) {
            t.RecordExpansion(13, 926);
            t.RecordExpansion(13, 325);
            t.RecordExpansion(13, 926);
        } else {
            t.RecordExpansion(13, 926);
            t.RecordExpansion(13, 926);
            t.RecordExpansion(13, 325);
        }
        // In both orders the repeated (13,926) pair is dropped, and rows stay in first-seen order.
        QCOMPARE(linesOf(t, u"tbExpansion.txt"_s),
                 (QStringList{u"IDBase,IDExpa"_s, u"13,926"_s, u"13,325"_s}));
    }

    void relatedRowsDecodedAndQuotesDoubled()
    {
        RunTables t;
        // Related rows keep inner double quotes by doubling them, unlike named items, which turn
        // them into apostrophes.
        t.RecordRelated(RunTables::Related::Reimp, 13, 42, u"The \"Big\" One"_s);
        // The &amp; entity is decoded to & before the row is written.
        t.RecordRelated(RunTables::Related::Reimp, 13, 43, u"Tom &amp; Jerry"_s);
        // Related rows are not unique: every link met is a row.
        t.RecordRelated(RunTables::Related::Reimp, 13, 42, u"The \"Big\" One"_s);
        t.RecordRelated(RunTables::Related::Accessories, 13, 9, u"Sleeves"_s);

        QCOMPARE(linesOf(t, u"tbReimp.txt"_s),
                 (QStringList{u"IDGame,IDReimp,NameReimp"_s, u"13,42,\"The \"\"Big\"\" One\""_s,
                              u"13,43,\"Tom & Jerry\""_s, u"13,42,\"The \"\"Big\"\" One\""_s}));
        QCOMPARE(linesOf(t, u"tbAccessories.txt"_s),
                 (QStringList{u"IDGame,IDAccessory,NameAccessory"_s, u"13,9,\"Sleeves\""_s}));
        // Nothing was recorded for this related kind, so only its header is present.
        QCOMPARE(linesOf(t, u"tbReimpBy.txt"_s), QStringList{u"IDGame,IDReimpBy,NameReimpBy"_s});
    }

    void tagsByCountThenTextDescending()
    {
        RunTables t;
        // Repeats within one game, in any case, count once for that game.
        t.CountTags({u"Coop"_s, u"dice"_s, u"Dice"_s, u"apple"_s, u""_s});
        t.CountTags({u"DICE"_s, u"Banana"_s, u"coop"_s});
        // Counts: dice appears in all three games and gets 3, under the first spelling seen; Coop
        // appears in the first two and gets 2; Zeta, Banana and apple get 1 each.
        t.CountTags({u"Zeta"_s, u"dice"_s});
        // An empty list adds nothing, and the empty string in the first list gets no row either.
        t.CountTags({});

        // Equal counts go by descending text ignoring case: a case-sensitive
        // order would put "apple" before "Zeta".
        QCOMPARE(linesOf(t, u"tbTags.txt"_s),
                 (QStringList{u"Tag,Count"_s, u"\"dice\",3"_s, u"\"Coop\",2"_s, u"\"Zeta\",1"_s,
                              u"\"Banana\",1"_s, u"\"apple\",1"_s}));
    }

    void votesListStartsWithHeader()
    {
        RunTables t;
        // votes() is the live list: lines appended to it go into tbVotes.txt verbatim, after a
        // header that separates with semicolons.
        t.votes().append(u"\"alice\";8;\"fun\";000013"_s);
        QCOMPARE(linesOf(t, u"tbVotes.txt"_s),
                 (QStringList{u"\"user\";\"vote\";\"comment\";\"game_id\""_s,
                              u"\"alice\";8;\"fun\";000013"_s}));
    }

    void writeTablesAllFilesWithHeaders()
    {
        // files() must list these 23 tables in exactly this order, each headed by its header line;
        // the check goes index by index.
        const QList<QPair<QString, QString>> expected = {
            {u"tbTags.txt"_s, u"Tag,Count"_s},
            {u"tbDesigner.txt"_s, u"ID,Designer"_s},
            {u"tbPublisher.txt"_s, u"ID,Publisher"_s},
            {u"tbArtist.txt"_s, u"ID,Artist"_s},
            {u"tbMechanic.txt"_s, u"ID,Mechanic"_s},
            {u"tbCategory.txt"_s, u"ID,Category"_s},
            {u"tbDomain.txt"_s, u"ID,Domain"_s},
            {u"tbFamily.txt"_s, u"ID,Family"_s},
            {u"tbGameDesi.txt"_s, u"IDGame,IDDesi"_s},
            {u"tbGamePubl.txt"_s, u"IDGame,IDPubl"_s},
            {u"tbGameArti.txt"_s, u"IDGame,IDArti"_s},
            {u"tbGameMech.txt"_s, u"IDGame,IDMech"_s},
            {u"tbGameCate.txt"_s, u"IDGame,IDCate"_s},
            {u"tbGameDoma.txt"_s, u"IDGame,IDDoma"_s},
            {u"tbGameFami.txt"_s, u"IDGame,IDFami"_s},
            {u"tbExpansion.txt"_s, u"IDBase,IDExpa"_s},
            {u"tbReimp.txt"_s, u"IDGame,IDReimp,NameReimp"_s},
            {u"tbReimpBy.txt"_s, u"IDGame,IDReimpBy,NameReimpBy"_s},
            {u"tbContains.txt"_s, u"IDGame,IDContains,NameContains"_s},
            {u"tbIsContained.txt"_s, u"IDGame,IDIsContained,NameIsContained"_s},
            {u"tbIntegration.txt"_s, u"IDGame,IDIntegration,NameIntegration"_s},
            {u"tbAccessories.txt"_s, u"IDGame,IDAccessory,NameAccessory"_s},
            {u"tbVotes.txt"_s, u"\"user\";\"vote\";\"comment\";\"game_id\""_s},
        };

        RunTables t;
        t.RecordItem(RunTables::Named::Designer, 398, u"Klaus-Jürgen Wrede"_s, 822);
        const auto files = t.files();
        QCOMPARE(files.size(), expected.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(files[i].first, expected[i].first);
            QCOMPARE(files[i].second.value(0), expected[i].second);
        }

        TempFolder unicodeDir;
        QString error;
        // With unicode on, every file starts with the byte-order mark, then the header and CRLF,
        // even for tables with no rows.
        QVERIFY2(t.WriteTables(unicodeDir.path(), true, &error), qPrintable(error));
        for (const auto &[name, header] : expected) {
            const QByteArray bytes = unicodeDir.read(name);
            QVERIFY2(bytes.startsWith(QByteArray("\xEF\xBB\xBF" + header.toUtf8() + "\r\n")),
                     qPrintable(name));
        }
        QCOMPARE(unicodeDir.read(u"tbDesigner.txt"_s),
                 QByteArray("\xEF\xBB\xBFID,Designer\r\n398,\"Klaus-J\xC3\xBCrgen Wrede\"\r\n"));
        // Rows end in CRLF like the header, and the name is written as UTF-8.
        QCOMPARE(unicodeDir.read(u"tbGameDesi.txt"_s),
                 QByteArray("\xEF\xBB\xBFIDGame,IDDesi\r\n822,398\r\n"));

        // Without unicode: no byte-order mark, seven-bit text. The folder is
        // given without a trailing separator here.
        TempFolder asciiDir;
        QString folder = asciiDir.path();
        // The temporary path ends with a separator. Chopping it checks that WriteTables joins the
        // folder and the file name itself.
        folder.chop(1);
        QVERIFY2(t.WriteTables(folder, false, &error), qPrintable(error));
        // Seven-bit output writes the umlaut as its plain letter.
        QCOMPARE(asciiDir.read(u"tbDesigner.txt"_s),
                 QByteArray("ID,Designer\r\n398,\"Klaus-Jurgen Wrede\"\r\n"));
        QCOMPARE(asciiDir.read(u"tbTags.txt"_s), QByteArray("Tag,Count\r\n"));
        // No extra files: exactly one per table.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), expected.size());
    }

    // Rows are encoded a piece at a time; broken UTF-16 at the edge of a
    // piece (as a tag read from escaped JSON can hold) must come out as the
    // whole line would.
    void halfPairsEncodeAsWholeLines_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addRow("UTF-8") << true;
        QTest::addRow("ASCII") << false;
    }
    void halfPairsEncodeAsWholeLines()
    {
        QFETCH(bool, unicode);
        // high ends in a lone high surrogate and low begins with a lone low surrogate. Each one
        // sits next to text the table adds, such as a quote or the count.
        const QString high = u"a"_s + QChar(0xD83D);
        const QString low = QChar(0xDC00) + u"é"_s;
        RunTables t;
        t.CountTags({high});
        t.RecordRelated(RunTables::Related::Reimp, 13, 42, low);
        t.RecordRelated(RunTables::Related::Reimp, 13, 43, high);
        // The inner quote still becomes an apostrophe, as for any named item, with the half pairs
        // on either side.
        t.RecordItem(RunTables::Named::Designer, 7, low + u"\"x"_s + high, 13);
        TempFolder tmp;
        QVERIFY(t.WriteTables(tmp.path(), unicode));
        QCOMPARE(tmp.read(u"tbTags.txt"_s),
                 EncodeLines({u"Tag,Count"_s, u'"' + high + u"\",1"_s}, unicode));
        QCOMPARE(tmp.read(u"tbReimp.txt"_s),
                 EncodeLines({u"IDGame,IDReimp,NameReimp"_s, u"13,42,\""_s + low + u'"',
                              u"13,43,\""_s + high + u'"'},
                             unicode));
        QCOMPARE(tmp.read(u"tbDesigner.txt"_s),
                 EncodeLines({u"ID,Designer"_s, u"7,\""_s + low + u"'x"_s + high + u'"'}, unicode));
    }

    void writeTablesReportsFailure()
    {
        TempFolder tmp;
        // A file standing where the folder should be cannot hold the tables.
        const QString blocker = tmp.write(u"blocker"_s, "x");
        RunTables t;
        QString error;
        QVERIFY(!t.WriteTables(blocker, true, &error));
        QVERIFY(!error.isEmpty());
        // The failure leaves the blocking file untouched.
        QCOMPARE(tmp.read(u"blocker"_s), QByteArray("x"));
    }

    void altResultColumns()
    {
        RunTables t;
        t.RecordItem(RunTables::Named::Category, 1002, u"Card Game"_s, 13);
        t.RecordItem(RunTables::Named::Category, 1010, u"Fantasy"_s, 13);
        t.RecordItem(RunTables::Named::Mechanic, 2001, u"Fish \"n\" Chips"_s, 14);
        t.RecordItem(RunTables::Named::Mechanic, 2002, u"Bluffing "_s, 14);
        t.RecordItem(RunTables::Named::Domain, 4664, u"Wargames"_s, 14);
        t.RecordItem(RunTables::Named::Family, 5, u"Ignored"_s, 14);

        // Category, mechanic and domain flags are on and family is off, so the recorded family
        // name gets no column.
        Settings s = altOff();
        s.save_alt_cat = true;
        s.save_alt_mec = true;
        s.save_alt_dom = true;
        s.save_unicode = true;

        // The empty line passes through with no flags added, and the short line lacking the name
        // columns gets all zeros.
        const QStringList result = {
            u"id,name,category,mechanic,domain,family"_s,
            u"13,\"Catan\",\"Card Game\\13\\Fantasy\",\"\",\"\",\"Ignored\""_s,
            u"14,\"Elves\",\"Fantasy\",\"Fish 'n' Chips\\13\\Bluffing\",\"Wargames\",\"\""_s,
            u""_s,
            u"15,\"Short\""_s,
        };
        TempFolder tmp;
        QString error;
        // The output goes beside the given file, with its extension swapped for _alt.txt:
        // result.csv gives result_alt.txt.
        QVERIFY2(WriteAltResult(result, tmp.file(u"result.csv"_s), t, s, &error),
                 qPrintable(error));

        const QByteArray bytes = tmp.read(u"result_alt.txt"_s);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        // The header gains one quoted column per name: categories first, then mechanics, then the
        // domain. 'Bluffing ' keeps its trailing space there, yet it is flagged for game 14, whose
        // field reads Bluffing. Row 13 gets 1 for both categories and 0 for the rest.
        QCOMPARE(LoadTextFile(tmp.file(u"result_alt.txt"_s)),
                 (QStringList{
                     u"id,name,category,mechanic,domain,family,\"Card Game\",\"Fantasy\","
                     u"\"Fish 'n' Chips\",\"Bluffing \",\"Wargames\""_s,
                     u"13,\"Catan\",\"Card Game\\13\\Fantasy\",\"\",\"\",\"Ignored\",1,1,0,0,0"_s,
                     u"14,\"Elves\",\"Fantasy\",\"Fish 'n' Chips\\13\\Bluffing\",\"Wargames\","
                     u"\"\",0,1,1,1,1"_s,
                     u""_s,
                     u"15,\"Short\",0,0,0,0,0"_s,
                 }));
        // The old extension is replaced, not kept.
        QVERIFY(!QFile::exists(tmp.file(u"result.csv_alt.txt"_s)));
    }

    void altResultTellsTailNamesApart()
    {
        RunTables t;
        t.RecordItem(RunTables::Named::Category, 1019, u"War"_s, 1);
        t.RecordItem(RunTables::Named::Category, 1069, u"Cold War"_s, 2);
        t.RecordItem(RunTables::Named::Family, 8, u"Warfare"_s, 3);

        Settings s = altOff();
        s.save_alt_cat = true;
        s.save_alt_fam = true;
        s.sepa_category = u", "_s;
        s.sepa_family = u"|"_s;
        s.save_unicode = false;

        // Row 1: ', War, ' occurs in ', War, Wargame, ', so War counts. Row 2: ', War, ' does not
        // occur in ', Cold War, ', and the War in the family column is not checked against
        // category names. Row 3: Cold War and Warfare match, War does not.
        const QStringList result = {
            u"id,category,family"_s,
            u"1,\"War, Wargame\",\"\""_s,
            u"2,\"Cold War\",\"War\""_s,
            u"3,\"Post-War, Cold War\",\"Warfare|Other\""_s,
        };
        TempFolder tmp;
        QVERIFY(WriteAltResult(result, tmp.file(u"result.txt"_s), t, s));
        // In seven-bit mode there is no byte-order mark, and flags follow each original line.
        QCOMPARE(tmp.read(u"result_alt.txt"_s),
                 QByteArray("id,category,family,\"War\",\"Cold War\",\"Warfare\"\r\n"
                            "1,\"War, Wargame\",\"\",1,0,0\r\n"
                            "2,\"Cold War\",\"War\",0,1,0\r\n"
                            "3,\"Post-War, Cold War\",\"Warfare|Other\",0,1,1\r\n"));
    }

    // Whatever the separator, a name counts exactly when separator + name +
    // separator occurs in separator + field + separator, even where that
    // spans what a reader would call two items.
    void altResultSubstringRule_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("flags");
        // "\13\" overlaps itself once an item is "13".
        QTest::addRow("overlapping separators")
            << u"\\13\\"_s
            << QStringList{u"x\\13"_s, u"13"_s, u"x"_s, u"y"_s, u"13\\y"_s, u"\\13"_s}
            << u"x\\13\\13\\13\\y"_s << u"1,1,1,1,1,0"_s;
        // The field wraps to |a|b|c|: a|b, b|c, a, c and b all occur, and a|c does not.
        QTest::addRow("name holding the separator")
            << u"|"_s << QStringList{u"a|b"_s, u"b|c"_s, u"a"_s, u"c"_s, u"a|c"_s, u"b"_s}
            << u"a|b|c"_s << u"1,1,1,1,0,1"_s;
        // With no separator the rule is a plain substring test: War and Cold are in Cold War, Warm
        // is not.
        QTest::addRow("empty separator") << QString() << QStringList{u"War"_s, u"Cold"_s, u"Warm"_s}
                                         << u"Cold War"_s << u"1,1,0"_s;
        // The field wraps to ;;a;;;. a matches, the one-space name is flagged just as an empty
        // name would be since ;; occurs, and b is absent.
        QTest::addRow("empty items")
            << u";"_s << QStringList{u"a"_s, u" "_s, u"b"_s} << u";a;;"_s << u"1,1,0"_s;
    }
    void altResultSubstringRule()
    {
        QFETCH(QString, separator);
        QFETCH(QStringList, names);
        QFETCH(QString, field);
        QFETCH(QString, flags);
        RunTables t;
        // IDs from 100 onward give each name its own category row in data order, which is also the
        // order of the flags.
        for (qsizetype i = 0; i < names.size(); ++i)
            t.RecordItem(RunTables::Named::Category, 100 + i, names[i], 1);
        Settings s = altOff();
        s.save_alt_cat = true;
        s.sepa_category = separator;
        s.save_unicode = false;
        const QStringList result = {u"id,category"_s, u"1,\""_s + field + u'"'};
        TempFolder tmp;
        QVERIFY(WriteAltResult(result, tmp.file(u"result.txt"_s), t, s));
        const QStringList lines = LoadTextFile(tmp.file(u"result_alt.txt"_s));
        QCOMPARE(lines.size(), 2);
        // The original line is kept unchanged, and the flags follow after one comma.
        QCOMPARE(lines[1], result[1] + u',' + flags);
    }

    // The flags are written after the line's own bytes; a line that ends in
    // half a surrogate pair must still come out as the whole line would.
    void altResultLineEndingInHalfAPair_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addRow("UTF-8") << true;
        QTest::addRow("ASCII") << false;
    }
    void altResultLineEndingInHalfAPair()
    {
        QFETCH(bool, unicode);
        RunTables t;
        t.RecordItem(RunTables::Named::Category, 1019, u"War"_s, 1);
        Settings s = altOff();
        s.save_alt_cat = true;
        s.save_unicode = unicode;
        // The line ends in a lone high surrogate, right where the flags are appended.
        const QString line = u"1,\"War\",x"_s + QChar(0xD83D);
        TempFolder tmp;
        QVERIFY(WriteAltResult({u"id,category"_s, line}, tmp.file(u"result.txt"_s), t, s));
        // The expected bytes come from encoding each finished line whole.
        QCOMPARE(tmp.read(u"result_alt.txt"_s),
                 EncodeLines({u"id,category,\"War\""_s, line + u",1"_s}, unicode));
    }

    void altResultNothingWhenEmpty_data()
    {
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("empty list") << QStringList{} << u"result.txt"_s;
        // The empty name is passed as it is; the other row gets a path inside the temporary
        // folder.
        QTest::addRow("empty name") << QStringList{u"id,category"_s, u"1,\"War\""_s} << QString();
    }
    void altResultNothingWhenEmpty()
    {
        QFETCH(QStringList, result);
        QFETCH(QString, fileName);
        RunTables t;
        t.RecordItem(RunTables::Named::Category, 1019, u"War"_s, 1);
        TempFolder tmp;
        // An empty name must not fall back to a file in the working folder.
        const QString before = QDir::currentPath();
        // The temporary folder becomes the working folder, so any fallback to a relative path
        // would land there and show up in the entry check.
        QVERIFY(QDir::setCurrent(tmp.path()));
        const bool ok = WriteAltResult(result, fileName.isEmpty() ? fileName : tmp.file(fileName),
                                       t, Settings{});
        // The working folder is restored before QVERIFY, which returns from the test on failure.
        QDir::setCurrent(before);
        QVERIFY(ok);
        // Both cases report success yet write nothing, not even a hidden file.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
