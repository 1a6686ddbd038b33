/*
 * Checks that the game extractor turns one game's XML element plus an ID-list line into a single
 * comma-separated result line, and fills the side tables along the way, under many settings and
 * genres. Doc parses a fixture file or inline XML with pugixml and picks out the game element. Run
 * holds temporary settings, the tables, and either a recording fake of the side-data source or a
 * base one that knows nothing. Its line method builds a fresh extractor for each call, so settings
 * changed between calls take effect and only the tables carry over. That is what lets a test check
 * pairs gathered from several games. CheckShape and CompareLines then compare lines field by
 * field.
 */
#include "common/commatext.h"
#include "loader/gameextractor.h"
#include "loader/personalcollection.h"
#include "loader/resultfile.h"
#include "loader/tables.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Side data with fixed answers that remembers what it was asked.
class FakeSideData : public GameSideData
{
public:
    // Each override appends "<hook> <id>" here, so tests can check which side data the extractor
    // asked for and in what order.
    QStringList calls;
    QString imageName, imageUrl, thumbnailUrl;
    bool imagePersonal = false, thumbnailPersonal = false;
    bool playsDetail = false;

    // Keeps every argument so richGameAllOptions can check which picture was passed as the user's
    // own and which URL went to the thumbnail. The returned file name is always the same and shows
    // up verbatim in the line.
    QString imageField(qint64 id, const QString &quotedName, const QString &image,
                       const QString &thumbnail, bool imageOwn, bool thumbnailOwn) override
    {
        calls << QStringLiteral("image %1").arg(id);
        imageName = quotedName;
        imageUrl = image;
        thumbnailUrl = thumbnail;
        imagePersonal = imageOwn;
        thumbnailPersonal = thumbnailOwn;
        return QStringLiteral("\"013001.jpg\"");
    }
    QString qrCodeField(qint64 id) override
    {
        calls << QStringLiteral("qrcode %1").arg(id);
        return QStringLiteral("\"/img/qrcode013001.bmp\"");
    }
    // The ten counts 0 to 9 come back in order; the all-options line expects them as ten
    // consecutive fields.
    std::array<int, 10> votes(qint64 id, QStringList &) override
    {
        calls << QStringLiteral("votes %1").arg(id);
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    // 42 and 17 appear as two consecutive fields of the full line. The detail flag is kept so the
    // test can see how plays was asked.
    PlayCounts plays(qint64 id, bool detail) override
    {
        calls << QStringLiteral("plays %1").arg(id);
        playsDetail = detail;
        return {42, 17};
    }
    QString languages(qint64 id) override
    {
        calls << QStringLiteral("languages %1").arg(id);
        // Returned as is; the line shows it quoted, with its "| " separator untouched.
        return QStringLiteral("English (2011)| German (2012)");
    }
    Tags tags(qint64 id) override
    {
        calls << QStringLiteral("tags %1").arg(id);
        // Two lists. Entries of the first are counted into tbTags.txt, while both lists appear in
        // the line with each tag wrapped in angle brackets.
        return {{QStringLiteral("Euro"), QStringLiteral("Sailing")}, {QStringLiteral("Mine")}};
    }
};

// Owns a parsed pugixml document. Any parse failure aborts the whole run through qFatal, so no
// test ever compares against an empty tree.
class Doc
{
public:
    explicit Doc(const QString &fixtureName)
    {
        const QByteArray bytes = fixture(QStringLiteral("loader/") + fixtureName);
        const pugi::xml_parse_result r = m_doc.load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!r)
            qFatal("fixture %s: %s", qPrintable(fixtureName), r.description());
    }
    // A separate wrapper type, so inline XML selects the parsing constructor rather than the
    // fixture-name one that takes a QString.
    struct Text
    {
        const char *xml;
    };
    explicit Doc(Text text)
    {
        if (!m_doc.load_string(text.xml))
            qFatal("inline document does not parse");
    }
    // The game's element: by "objectid" in version-1 documents, else the
    // first element under the root.
    pugi::xml_node game(int id = 0) const
    {
        const pugi::xml_node root = m_doc.document_element();
        if (id == 0)
            return root.first_child();
        // pugixml returns an empty node when no child carries that objectid.
        return root.find_child_by_attribute("objectid", QByteArray::number(id).constData());
    }

private:
    pugi::xml_document m_doc;
};

// One extractor environment per test. Settings may be edited between line calls, while tables
// accumulate across them.
struct Run
{
    TempFolder tmp;
    // Defaults rooted in the temp folder. Tests change fields here before calling line, and each
    // call reads them afresh.
    Settings settings = Settings::defaults(tmp.path());
    RunTables tables;
    FakeSideData side;
    // Base side-data object, used when useFake is false to get what a run without side downloads
    // writes.
    GameSideData nothingKnown;
    bool useFake = true;

    // Builds a new extractor for each call. It records the name, expansion flag and price before
    // returning the assembled line, because the extractor is destroyed when the method returns.
    // The default QDate() is passed as today unchanged.
    QString line(pugi::xml_node game, qint64 id, const QString &idLine,
                 const PersonalCollection *personal = nullptr, int lineIndex = 0,
                 QDate today = QDate())
    {
        GameExtractor extractor(settings, SanitiseOptions::from(settings, {}), tables,
                                useFake ? static_cast<GameSideData &>(side) : nothingKnown);
        extractor.setToday(today);
        extractor.ExtractGame(game, id, ParseIdListLine(idLine), personal, lineIndex);
        lastName = extractor.name();
        lastIsExpansion = extractor.isExpansion();
        lastPrice = extractor.price();
        return extractor.AssembleLine();
    }
    // The value of one field of a line assembled with these settings.
    QString field(const QString &line, const QString &name) const
    {
        // Looks up the field's position in the header for the current settings, so it must be
        // called with the same settings the line was built with. An unknown name gives "<no
        // field>", and a position beyond the line's end gives an empty string through
        // QStringList::value.
        const int at = int(ResultFieldNames(settings).indexOf(name));
        return at < 0 ? QStringLiteral("<no field>") : SplitCommaText(line).value(at);
    }
    // Returns the named table file's lines, header first, or an empty list when no such file was
    // produced.
    QStringList tableLines(const QString &file) const
    {
        for (const auto &f : tables.files()) {
            if (f.first == file)
                return f.second;
        }
        return {};
    }

    QString lastName;
    bool lastIsExpansion = false;
    double lastPrice = 0;
};

// Every assembled line has exactly one value per result field.
void CheckShape(const QString &line, const Settings &settings)
{
    // A raw line break would split one game's record over several lines of the output.
    QVERIFY2(!line.contains(u'\n') && !line.contains(u'\r'), qPrintable(line));
    // One value per header name for exactly these settings; a missing or extra separator shows up
    // here.
    QCOMPARE(SplitCommaText(line).size(), ResultFieldNames(settings).size());
}

void CompareLines(const QString &actual, const QString &expected)
{
    // Field by field first, so a failure names the field that differs.
    const QStringList a = SplitCommaText(actual);
    const QStringList e = SplitCommaText(expected);
    // Only the common part is compared field by field. Differing counts are left to the whole-line
    // compare below.
    for (int i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a.at(i) != e.at(i))
            QFAIL(qPrintable(QStringLiteral("item %1: got [%2], expected [%3]")
                                 .arg(i + 1)
                                 .arg(a.at(i), e.at(i))));
    }
    // Still needed when every shared field matches, because only this catches extra or missing
    // trailing fields.
    QCOMPARE(actual, expected);
}

} // namespace

// Each slot builds its own Run, so settings and tables never leak from one test into another.
class TestGameExtractor : public QObject
{
    Q_OBJECT
private slots:
    // The full line for game 13001 with default settings and no side data. The expected text fixes
    // every field in order: nested quotes written as \34\, list items joined with \13\, and the
    // marks N, R and B for player counts 1 to 20.
    void richGameDefaultOptions()
    {
        Run run;
        run.useFake = false; // what a run without side downloads writes
        Doc doc(QStringLiteral("games_v1.xml"));
        const QString line =
            run.line(doc.game(13001), 13001, QStringLiteral("013001,7.5,,,\"Nice one\",004711"));
        CheckShape(line, run.settings);
        CompareLines(
            line,
            QStringLiteral(
                R"(13001,"The \34\Great\34\ Voyage \91\Deluxe\93\","Klaus-Jürgen Wrede",)"
                R"("Voyage Games Inc.","Doris Matthäus",)"
                R"(2011,2,4,90,60,90,12,)"
                R"(1234,7.61234,7.29819,240,55,300,100,2.5,1.3,0,2000,20,30,400,)"
                R"(7.5,{},"Card Game\13\Fantasy","Hand Management\13\Set Collection","Nice one",)"
                R"(N,R,B,R,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,)"
                // (an apostrophe inside a raw string confuses moc)
                // Entities the site escaped twice are decoded; the removed
                // breaks leave a blank.
                "\"First paragraph. It's a \\34\\voyage\\34\\ — with \\34\\quotes\\34\\."
                "\\13\\Last line.\","
                R"(N,0,,)"
                R"("500","Old Voyage","501\13\502","New \34\Voyage\34\\13\Voyage Reborn",)"
                R"("","","600","Voyage Big Box","700\13\701","Voyage Two\13\Voyage Three",)"
                R"("800","Voyage Sleeves",)"
                R"(0,288.00,0,0,"13002\13\13003","Strategy Games","Series: Voyages\13\Theme: Sailing",)"
                R"(12.83,)"
                R"("Les Voyageurs\13\Die große Reise","",,,,,,"","")"));
        // name() holds the name as it stands in the line, without the outer quotes.
        QCOMPARE(run.lastName, QStringLiteral(R"(The \34\Great\34\ Voyage \91\Deluxe\93\)"));
        QVERIFY(!run.lastIsExpansion);
        // The price comes back as the number 288; the line writes it as 288.00.
        QCOMPARE(run.lastPrice, 288.0);
    }

    // Turns on personal, image, price, QR and side-download options at once. It checks the line,
    // the order in which side data is asked for, and which picture URLs are handed to the image
    // hook.
    void richGameAllOptions()
    {
        Run run;
        Settings &s = run.settings;
        s.images = ImagesMode::Name;
        s.persimg = true;
        s.persnam = true;
        s.use_brief = false; // marks from the collection export
        s.chardesc = 40;
        s.prices = PricePeriod::DaysAgo;
        s.days = 365;
        s.curr = {"USD", "EUR", "GBP", "EUR", ""};
        s.conv = {1, 0.9, 0.8, 0.5, 0}; // the last EUR entry counts
        s.qrcode = true;
        // With these flags off, every designer, publisher and artist is listed in the line,
        // separated by ", ", instead of only the first.
        s.firstdesi = s.firstpubl = s.firstarti = false;
        s.down_votes = s.down_plays = s.down_playu = s.down_lang = true;
        s.exp_status = s.exp_users = s.brndetail = s.download_tag = true;
        // Expansion, reimplementation and containment ID and name lists now join with |, while
        // categories, mechanics and families keep \13\.
        s.sepa_expansion = QStringLiteral("|");
        PersonalCollection personal;
        AppendCollectionCsv(personal, fixturePath(QStringLiteral("loader/collection.csv")));

        Doc doc(QStringLiteral("games_v1.xml"));
        // The ID-list line supplies a personal picture URL, a second URL, the comment, the
        // collection ID and a user name. Eight flags follow, written back as 1 or 0 (the x becomes
        // 0), and then a date that appears as "15 Mar 2024".
        const QString line = run.line(
            doc.game(13001), 13001,
            QStringLiteral(R"(013001,7.5,"https://example.org/photos/pic9999999.jpg",)"
                           R"("https://example.org/pic1234567.jpg","Nice one",004711,"alice",)"
                           R"(1,0,0,0,1,0,0,x,20240315)"),
            &personal, 0, QDate(2024, 12, 31));
        CheckShape(line, s);
        // The personal name from the collection replaces the site's name, and chardesc 40 cuts the
        // description and appends "...".
        CompareLines(
            line,
            QStringLiteral(R"(13001,"Meine große Reise",)") +
                // (an apostrophe inside a raw string confuses moc)
                QStringLiteral("\"Klaus-Jürgen Wrede, Ann O'Neil\",") +
                QStringLiteral(
                    R"("Voyage Games Inc., Second Publisher","Doris Matthäus, Unnumbered Artist",)"
                    R"(2011,2,4,90,60,90,12,)"
                    R"(1234,7.61234,7.29819,240,55,300,100,2.5,1.3,0,2000,20,30,400,)"
                    R"(7.5,"013001.jpg","Card Game\13\Fantasy","Hand Management\13\Set Collection",)"
                    R"("Nice one",N,R,B,R,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,)") +
                QStringLiteral("\"First paragraph. It's a \\34\\voyage\\34\\ —...\",") +
                QStringLiteral(
                    R"(N,0,,)"
                    R"("500","Old Voyage","501|502","New \34\Voyage\34\|Voyage Reborn",)"
                    R"("","","600","Voyage Big Box","700|701","Voyage Two|Voyage Three",)"
                    R"("800","Voyage Sleeves",)"
                    R"(7,45.00,"/img/qrcode013001.bmp",3.5,0,)"
                    R"("13002|13003","Strategy Games","Series: Voyages\13\Theme: Sailing",12.83,)"
                    R"(0,1,2,3,4,5,6,7,8,9,42,17,1,0,0,0,1,0,0,0,"15 Mar 2024","alice",)"
                    R"x("English (2011)| German (2012)",)x"
                    R"(0,1,10,2,8,3,12,5,1,4,9,2,0,1,9,)"
                    R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
                    R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
                    R"("Les Voyageurs\13\Die große Reise","1",0,0,0,1,0,"<Euro>, <Sailing>","<Mine>")"));
        // Under these price settings the price is 45, where the default options gave 288 for the
        // same game.
        QCOMPARE(run.lastPrice, 45.0);
        // Side data is asked in line order, tags before the walk.
        QCOMPARE(run.side.calls, (QStringList{"tags 13001", "image 13001", "qrcode 13001",
                                              "votes 13001", "plays 13001", "languages 13001"}));
        // Under these settings the plays hook is asked with its detail flag set.
        QVERIFY(run.side.playsDetail);
        // The user's own picture replaces the site's; the thumbnail is the
        // site's picture in another size, so it stays.
        QCOMPARE(run.side.imageName, QStringLiteral(R"("Meine große Reise")"));
        QCOMPARE(run.side.imageUrl, QStringLiteral("https://example.org/photos/pic9999999.jpg"));
        QVERIFY(run.side.imagePersonal);
        QCOMPARE(run.side.thumbnailUrl,
                 QStringLiteral("https://cf.geekdo-images.com/k3y__thumb/img/aBc=/fit-in/200x150/"
                                "filters:strip_icc()/pic1234567.jpg"));
        QVERIFY(!run.side.thumbnailPersonal);
        // Only the first tag list is counted, one row per tag; Sailing comes before Euro here.
        QCOMPARE(run.tableLines("tbTags.txt"),
                 (QStringList{"Tag,Count", R"("Sailing",1)", R"("Euro",1)"}));
    }

    // A column is declared once, in the column table: the header and the
    // line both follow it, where it stands and only when it is enabled.
    void addedColumnReachesHeaderAndLine_data()
    {
        // Two rows: the added column's predicate follows down_lang, which also switches the
        // standard language column.
        QTest::addColumn<bool>("enabled");
        QTest::addRow("enabled") << true;
        QTest::addRow("disabled") << false;
    }
    void addedColumnReachesHeaderAndLine()
    {
        QFETCH(bool, enabled);
        ResultColumns columns = StandardResultColumns();
        // A column entry has its header names, a writer that appends one value per name, and a
        // predicate on the settings that decides whether the column is present at all.
        const ResultColumn added{{QStringLiteral("name_length"), QStringLiteral("name_twice")},
                                 [](const GameExtractor &game, ResultLine &line) {
                                     line << QString::number(game.name().size())
                                          << QStringLiteral("\"%1%1\"").arg(game.name());
                                 },
                                 [](const Settings &settings) { return settings.down_lang; }};
        // Inserted at index 2 of the column table, it lands right after id and name in both the
        // header and the line.
        columns.insert(2, added);

        Run run;
        run.useFake = false;
        run.settings.down_lang = enabled; // so the language column follows suit
        Doc doc(QStringLiteral("games_v1.xml"));
        // Passing the table makes this extractor use it instead of the standard columns.
        GameExtractor extractor(run.settings, SanitiseOptions::from(run.settings, {}), run.tables,
                                run.nothingKnown, columns);
        extractor.ExtractGame(doc.game(13002), 13002, ParseIdListLine(QStringLiteral("013002")),
                              nullptr, 0);
        const QStringList header = ResultFieldNames(run.settings, columns);
        const QStringList line = SplitCommaText(extractor.AssembleLine());
        const QStringList standard = ResultFieldNames(run.settings);

        // This holds in both rows, which shows the predicate gates the header and the line alike.
        QCOMPARE(line.size(), header.size());
        QCOMPARE(header.contains(QStringLiteral("language")), enabled);
        if (!enabled) {
            QCOMPARE(header, standard);
            return;
        }
        // The standard header uses the same settings and already counts language, so the only
        // difference is the two added names.
        QCOMPARE(header.size(), standard.size() + 2);
        QCOMPARE(header.mid(0, 4), (QStringList{"id", "name", "name_length", "name_twice"}));
        QCOMPARE(header.mid(4), standard.mid(2));
        const QString name = QStringLiteral("The Great Voyage: Islands");
        // name_twice is the name twice inside one pair of quotes, so it splits as one field.
        QCOMPARE(line.mid(0, 4),
                 (QStringList{"13002", name, QString::number(name.size()), name + name}));
        // Every later value is where the standard header says it is.
        QCOMPARE(line.at(header.indexOf(QStringLiteral("yearpublished"))), QStringLiteral("2012"));
    }

    void expansionOfTwoBaseGames()
    {
        Run run;
        run.useFake = false;
        Doc doc(QStringLiteral("games_v1.xml"));
        // Game 13001 is extracted first only to add its expansion pairs to the shared tables; its
        // line is not kept.
        run.line(doc.game(13001), 13001, QStringLiteral("013001"));
        // The line marks 13002 as an expansion with Y and lists both base games' IDs and names.
        const QString line = run.line(doc.game(13002), 13002, QStringLiteral("013002"));
        CheckShape(line, run.settings);
        CompareLines(
            line,
            QStringLiteral(
                R"(13002,"The Great Voyage: Islands","","","",2012,2,5,30,30,30,10,)"
                R"(10,6.5,0,0,0,3,0,0,0.5,0,15,0,1,2,,{},"Expansion for Base-game","","",)"
                R"(N,P,P,P,P,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,"",)"
                R"(Y,"13001\13\13005","The \34\Great\34\ Voyage \91\Deluxe\93\\13\Voyage, Second Edition",)"
                R"("","","","","","","","","","","","",0,0.00,0,0,"","","",0.00,"","",,,,,,"","")"));
        QVERIFY(run.lastIsExpansion);
        // Each pair once, whichever side listed it.
        QCOMPARE(run.tableLines("tbExpansion.txt"),
                 (QStringList{"IDBase,IDExpa", "13001,13002", "13001,13003", "13005,13002"}));
    }

    // Only the tables matter here. The ID-list line has just the game ID, and the fake side data
    // stays enabled.
    void tablesOfOneGame()
    {
        Run run;
        Doc doc(QStringLiteral("games_v1.xml"));
        run.line(doc.game(13001), 13001, QStringLiteral("013001"));
        QCOMPARE(run.tableLines("tbDesigner.txt"),
                 (QStringList{"ID,Designer", R"(398,"Klaus-Jürgen Wrede")", "9,\"Ann O'Neil\""}));
        // The separator inside a name became a blank in the table too.
        QCOMPARE(
            run.tableLines("tbPublisher.txt"),
            (QStringList{"ID,Publisher", R"(267,"Voyage Games Inc.")", R"(3,"Second Publisher")"}));
        // An artist without a numeric ID is listed in the line only.
        QCOMPARE(run.tableLines("tbArtist.txt"),
                 (QStringList{"ID,Artist", R"(11,"Doris Matthäus")"}));
        // The link table pairs the game with artist 11 only; the artist without an ID gets no row
        // here either.
        QCOMPARE(run.tableLines("tbGameArti.txt"), (QStringList{"IDGame,IDArti", "13001,11"}));
        QCOMPARE(run.tableLines("tbGameFami.txt"),
                 (QStringList{"IDGame,IDFami", "13001,3", "13001,4"}));
        QCOMPARE(run.tableLines("tbReimp.txt"),
                 (QStringList{"IDGame,IDReimp,NameReimp", R"(13001,500,"Old Voyage")"}));
        QCOMPARE(run.tableLines("tbReimpBy.txt"),
                 (QStringList{"IDGame,IDReimpBy,NameReimpBy", R"(13001,501,"New ""Voyage""")",
                              R"(13001,502,"Voyage Reborn")"}));
        QCOMPARE(
            run.tableLines("tbIsContained.txt"),
            (QStringList{"IDGame,IDIsContained,NameIsContained", R"(13001,600,"Voyage Big Box")"}));
        QCOMPARE(run.tableLines("tbContains.txt"), (QStringList{"IDGame,IDContains,NameContains"}));
        // Only the row counts are checked: a header plus two rows, and a header plus one.
        QCOMPARE(run.tableLines("tbIntegration.txt").size(), 3);
        QCOMPARE(run.tableLines("tbAccessories.txt").size(), 2);
        // The ignored kinds leave no trace.
        QVERIFY(!run.tables.files().isEmpty());
        for (const auto &f : run.tables.files())
            QVERIFY2(!f.second.join(u'\n').contains(u"Ignored"), qPrintable(f.first));
    }

    // Absent, empty, nested and absurd values: defaults, and nothing breaks.
    void badInput()
    {
        Run run;
        run.useFake = false;
        Doc doc(QStringLiteral("games_v1.xml"));
        // Game 13003 keeps a negative count and an oversized number as written, while its missing
        // statistics leave empty fields.
        const QString line = run.line(doc.game(13003), 13003, QStringLiteral("013003"));
        CheckShape(line, run.settings);
        CompareLines(
            line,
            QStringLiteral(
                R"(13003,"","Huge Id Designer","","",0,-3,99999999999999,0,0,0,0,)"
                R"(,,,,,,,,,,,,,,,{},"","","",)"
                R"(N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,"",N,0,,)"
                R"("","","","","","","","","","","","",0,0.00,0,0,"","","",0.00,"","",,,,,,"","")"));
        // Header only: the designer whose ID is too large gets no table row, but still appears in
        // the line.
        QCOMPARE(run.tableLines("tbDesigner.txt").size(), 1);
        QCOMPARE(run.tableLines("tbAccessories.txt").size(), 1);

        // Every option on: still one value per field, the odd votes kept.
        Settings &s = run.settings;
        s.qrcode = s.down_votes = s.down_plays = s.down_playu = s.down_lang = true;
        s.exp_status = s.exp_users = s.brndetail = s.download_tag = true;
        s.use_brief = false;
        s.prices = PricePeriod::DaysAgo;
        // The trailing "a" and "b" in the ID list are not numbers and must not shift or break the
        // field count.
        const QString all = run.line(doc.game(13003), 13003, QStringLiteral("013003,,,,,,,a,b"));
        CheckShape(all, s);
        // A negative best vote count survives as -5.
        QCOMPARE(run.field(all, "2playerB"), QStringLiteral("-5"));
        QCOMPARE(run.field(all, "2playerR"), QStringLiteral("0"));
        QCOMPARE(run.field(all, "2playerN"), QStringLiteral("0"));
        QCOMPARE(run.field(all, "1playerB"), QStringLiteral("0"));
        // For this game, last_modified falls back to "1 Jan 1990".
        QCOMPARE(run.field(all, "last_modified"), QStringLiteral("1 Jan 1990"));

        // A game element with nothing in it.
        Doc empty(Doc::Text{"<boardgames><boardgame objectid=\"5\"/></boardgames>"});
        // The bare element still gives one value per field, with an empty name and rank, year 0
        // and price 0.00.
        const QString bare = run.line(empty.game(5), 5, QStringLiteral("5"));
        CheckShape(bare, s);
        QCOMPARE(run.field(bare, "name"), QString());
        QCOMPARE(run.field(bare, "rank"), QString());
        QCOMPARE(run.field(bare, "yearpublished"), QStringLiteral("0"));
        QCOMPARE(run.field(bare, "price"), QStringLiteral("0.00"));
        QCOMPARE(run.lastName, QString());
    }

    void playerCountsAndRanks_data()
    {
        QTest::addColumn<bool>("fromCollection");
        QTest::addColumn<QString>("marks");
        // The only poll group is "4+" with Best ahead: 5 is best (and
        // recommended); the other counts of 1 to 6 stay playable.
        QTest::addRow("poll") << false << "P,P,P,P,B,P,N,N,N,N,N,N,N,N,N,N,N,N,N,N";
        // From the export texts: 3 is recommended and 4 is best, while the other counts from 1 to
        // 6 stay playable.
        QTest::addRow("collection export") << true << "P,P,R,B,P,P,N,N,N,N,N,N,N,N,N,N,N,N,N,N";
    }
    // The same game takes its player-count marks either from the poll in the document or from the
    // collection export, as use_brief selects. Its rank, plays, weight and wish priority come from
    // the document and the collection.
    void playerCountsAndRanks()
    {
        QFETCH(bool, fromCollection);
        QFETCH(QString, marks);
        Run run;
        run.settings.use_brief = !fromCollection;
        PersonalCollection personal;
        AppendCollectionCsv(personal, fixturePath(QStringLiteral("loader/collection.csv")));
        Doc doc(QStringLiteral("games_v1.xml"));
        // Collection ID 4713 is the third record: found by searching.
        const QString line =
            run.line(doc.game(13004), 13004, QStringLiteral("013004,,,,,004713"), &personal, 0);
        CheckShape(line, run.settings);
        QStringList got;
        for (int count = 1; count <= 20; ++count)
            got << run.field(line, QString::number(count) + u"player");
        QCOMPARE(got.join(u','), marks);
        // Ranks from the two other shapes of the ranks list.
        QCOMPARE(run.field(line, "rank"), QStringLiteral("77"));
        QCOMPARE(run.field(line, "rank_wg"), QStringLiteral("31"));
        QCOMPARE(run.field(line, "numplays"), QStringLiteral("12"));
        QCOMPARE(run.field(line, "userweight"), QStringLiteral("1"));
        QCOMPARE(run.field(line, "wishpriority"), QStringLiteral("3"));
    }

    // Each row gives the export's recommended and best texts and the marks expected for counts 1
    // to 5.
    void marksFromExportTexts_data()
    {
        QTest::addColumn<QString>("reco");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("marks");
        // minplayers 2, maxplayers 4 in every row.
        QTest::addRow("morethan and best") << "morethan2"
                                           << "3"
                                           << "N,R,B,R,N";
        // Texts that name no number leave every count from 2 to 4 playable.
        QTest::addRow("nothing recommended") << "(Not recommended with any number)"
                                             << "(Not best with any number)"
                                             << "N,P,P,P,N";
        // Numbers outside 2 to 4 are ignored, even behind "morethan".
        QTest::addRow("outside the range") << "1, 5"
                                           << "6,morethan9"
                                           << "N,P,P,P,N";
        // A best count without any recommended text still marks B.
        QTest::addRow("best without recommended") << ""
                                                  << "2, 4"
                                                  << "N,B,P,B,N";
        // Entries that are not whole numbers are skipped, so no R or B is set.
        QTest::addRow("not numbers") << "x,morethan,morethanx"
                                     << "3.5"
                                     << "N,P,P,P,N";
    }
    void marksFromExportTexts()
    {
        QFETCH(QString, reco);
        QFETCH(QString, best);
        QFETCH(QString, marks);
        Run run;
        run.settings.use_brief = false;
        PersonalCollection personal;
        // Only the recommended and best texts vary between rows. The ID "77" matches 000077 in the
        // ID list despite the leading zeros.
        personal.append("77", "", "", reco, best, "", "");
        Doc doc(Doc::Text{"<boardgames><boardgame objectid=\"7\"><minplayers>2</minplayers>"
                          "<maxplayers>4</maxplayers><name primary=\"true\">G</name>"
                          "</boardgame></boardgames>"});
        const QString line = run.line(doc.game(7), 7, QStringLiteral("7,,,,,000077"), &personal, 0);
        QStringList got;
        for (int count = 1; count <= 5; ++count)
            got << run.field(line, QString::number(count) + u"player");
        QCOMPARE(got.join(u','), marks);
        // Counts above maxplayers stay N all the way to 20.
        QCOMPARE(run.field(line, "20player"), QStringLiteral("N"));
    }

    void personalEntryValues()
    {
        Run run;
        run.settings.persnam = true;
        PersonalCollection personal;
        // An export without the name column, with odd numbers.
        personal.append("4711", "", "lots", "", "", "2 5", "-1");
        Doc doc(QStringLiteral("games_v1.xml"));
        const QString line =
            run.line(doc.game(13004), 13004, QStringLiteral("013004,,,,,004711"), &personal, 3);
        CheckShape(line, run.settings);
        // With persnam set but no name in the entry, the site's name is kept.
        QCOMPARE(run.lastName, QStringLiteral("Crowded Table"));
        QCOMPARE(run.field(line, "numplays"), QStringLiteral("0"));
        QCOMPARE(run.field(line, "userweight"), QStringLiteral("0"));
        QCOMPARE(run.field(line, "wishpriority"), QStringLiteral("-1"));
        // Without collection data the entry's fields are "0".
        const QString none = run.line(doc.game(13004), 13004, QStringLiteral("013004,,,,,004711"));
        QCOMPARE(run.field(none, "wishpriority"), QStringLiteral("0"));
    }

    // The RPGs genre reads a family document; game() with no id takes the first element under the
    // root.
    void rpgFamilyDocument()
    {
        Run run;
        run.useFake = false;
        run.settings.genre = Genre::RPGs;
        Doc doc(QStringLiteral("rpg_family.xml"));
        const QString line = run.line(doc.game(), 4321, QStringLiteral("4321"));
        CheckShape(line, run.settings);
        CompareLines(
            line,
            QStringLiteral(R"(4321,"Dragons & Dungeons","","","",0,0,0,0,0,0,0,,,,,,,,,,,,,,,,{},)"
                           R"("Fantasy RPGs\13\Expansion for Base-game","Dice Pool","",)"
                           R"(N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,)"
                           R"("Line oneLine twoLine \34\three\34\",N,0,,)"
                           R"("","","","","","","","","","","","",0,0.00,0,0,)"
                           R"("","D20 System","Forgotten Coast\13\Unnumbered Setting",0.00,)"
                           R"("Drachen & Dämonen","",,,,,,"","")"));
        // Every category is written to the category table with its ID, including one named like a
        // board-game category.
        QCOMPARE(run.tableLines("tbCategory.txt"),
                 (QStringList{"ID,Category", R"(100,"Fantasy RPGs")",
                              R"(101,"Expansion for Base-game")"}));
        QCOMPARE(run.tableLines("tbFamily.txt"),
                 (QStringList{"ID,Family", R"(400,"Forgotten Coast")"}));
        QCOMPARE(run.tableLines("tbDesigner.txt").size(), 1);
    }

    // For RPG items, rpgcategory fills both category and family, rpg fills domain, and
    // boardgamecategory is ignored.
    void rpgItemsCategoryIsAlsoFamily()
    {
        Run run;
        run.settings.genre = Genre::RPGItems;
        Doc doc(Doc::Text{"<boardgames><boardgame objectid=\"8\">"
                          "<rpgcategory objectid=\"70\">Horror</rpgcategory>"
                          "<rpg objectid=\"71\">Call of Something</rpg>"
                          "<rpgdesigner objectid=\"72\">Ann</rpgdesigner>"
                          "<boardgamecategory objectid=\"73\">Not this genre</boardgamecategory>"
                          "</boardgame></boardgames>"});
        const QString line = run.line(doc.game(8), 8, QStringLiteral("8"));
        QCOMPARE(run.field(line, "category"), QStringLiteral("Horror"));
        QCOMPARE(run.field(line, "family"), QStringLiteral("Horror"));
        QCOMPARE(run.field(line, "domain"), QStringLiteral("Call of Something"));
        QCOMPARE(run.field(line, "designer"), QStringLiteral("Ann"));
    }

    // Names are cleaned like every site text, whether or not they hold a
    // character that cleaning changes.
    void nameCleaning_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addRow("plain") << QStringLiteral("Catan: Seafarers 5-6");
        QTest::addRow("marker") << QStringLiteral("Salt _T_E_M_P_T_A_G_ Pepper");
        QTest::addRow("underscore") << QStringLiteral("snake_case");
        QTest::addRow("entity") << QStringLiteral("Tom &amp;#38; Jerry &#65;");
        QTest::addRow("quotes") << QStringLiteral("Say \"hi\"");
        QTest::addRow("brackets") << QStringLiteral("Catan [Promo]");
        QTest::addRow("markup") << QStringLiteral("a<b>c> d");
        QTest::addRow("control") << QStringLiteral("tab\there\x01");
        QTest::addRow("Latin-1") << QStringLiteral("Café");
        QTest::addRow("en dash") << QStringLiteral("2–4 Players");
    }
    // The expected value comes from the same three cleaning steps with the run's options, then
    // double quotes turned into single quotes. This ties the name field to that chain of steps,
    // whatever each step does.
    void nameCleaning()
    {
        QFETCH(QString, raw);
        pugi::xml_document doc;
        pugi::xml_node game = doc.append_child("boardgames").append_child("boardgame");
        game.append_attribute("objectid") = 5;
        pugi::xml_node name = game.append_child("name");
        name.append_attribute("primary") = "true";
        // Text set on a pcdata node is stored without entity parsing, so the extractor reads
        // exactly the row's raw string.
        name.append_child(pugi::node_pcdata).set_value(raw.toUtf8().constData());
        Run run;
        const SanitiseOptions o = SanitiseOptions::from(run.settings, {});
        QString expected = SanitiseField(SettleDecoded(CleanText(raw, o), o), o);
        expected.replace(u'"', u'\'');
        QCOMPARE(run.field(run.line(game, 5, QStringLiteral("5")), "name"), expected);
    }

    // Entities decoded after sanitising must not put raw line breaks or
    // stray double quotes into the line; a cut never halves a character.
    void decodedControlCharacters()
    {
        Run run;
        run.settings.chardesc = 8;
        // pugixml turns &amp; into &, so these texts hold literal "&#10;" and "&#34;" that the
        // extractor decodes only after sanitising.
        Doc doc(Doc::Text{"<boardgames><boardgame objectid=\"9\">"
                          "<name primary=\"true\">Two&amp;#10;Lines</name>"
                          "<name>Other &amp;#34;quoted&amp;#34;</name>"
                          "<description>a&amp;#13;&amp;#10;b&amp;#9;c\xF0\x9F\x98\x80"
                          "d</description>"
                          "<boardgameimplementation objectid=\"5\">Say "
                          "&amp;#34;hi&amp;#34;</boardgameimplementation>"
                          "</boardgame></boardgames>"});
        const QString line = run.line(doc.game(9), 9, QStringLiteral("9"));
        CheckShape(line, run.settings);
        QCOMPARE(run.field(line, "name"), QStringLiteral(R"(Two\13\Lines)"));
        QCOMPARE(run.field(line, "name_others"), QStringLiteral(R"(Other \34\quoted\34\)"));
        QCOMPARE(run.field(line, "reimplemented_name"), QStringLiteral(R"(Say \34\hi\34\)"));
        // "a\13\bc" is eight characters; the ninth would be half an emoji.
        QCOMPARE(run.field(line, "description"), QStringLiteral(R"(a\13\bc...)"));
    }

    void samePicture_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Different size segments around the same pic number count as one picture.
        QTest::addRow("sizes of one picture")
            << "https://cf.geekdo-images.com/x__thumb/img/a=/fit-in/200x150/pic4707076.jpg"
            << "https://cf.geekdo-images.com/x__original/img/b=/0x0/pic4707076.jpg" << true;
        QTest::addRow("other picture") << "https://h/pic1.jpg"
                                       << "https://h/pic2.jpg" << false;
        // The _t suffix makes the file names differ, so the two are not matched.
        QTest::addRow("old style suffix")
            << "http://cf.geekdo-images.com/images/pic268841_t.jpg"
            << "https://cf.geekdo-images.com/x/pic268841.jpg" << false;
        // Without a pic number, identical URLs still count as the same picture.
        QTest::addRow("no pic, no jpg") << "https://h/a.png"
                                        << "https://h/a.png" << true;
    }
    void samePicture()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(GameExtractor::SamePicture(a, b), same);
    }

    // Checks request paths and element names per genre. Out-of-range values 7 and -1 fall back to
    // the board-game entry, and comparing addresses shows that the very same table entry is
    // returned.
    void genreConstantsTable()
    {
        // The board-game request without the flag uses the version-1 path; the RPG one with the
        // flag uses the version-2 family query with pricehistory=1.
        QCOMPARE(genreConstants(Genre::Boardgames).gameRequest(13, false),
                 QStringLiteral("/xmlapi/boardgame/13?stats=1"));
        QCOMPARE(genreConstants(Genre::RPGs).gameRequest(13, true),
                 QStringLiteral("/xmlapi2/family?id=13&stats=1&pricehistory=1"));
        QCOMPARE(QString::fromLatin1(genreConstants(Genre::Videogames).designer),
                 QStringLiteral("videogamedeveloper"));
        QCOMPARE(QString::fromLatin1(genreConstants(Genre::Accessories).domain),
                 QStringLiteral("boardgamesubdomain"));
        QCOMPARE(&genreConstants(Genre(7)), &genreConstants(Genre::Boardgames));
        QCOMPARE(&genreConstants(Genre(-1)), &genreConstants(Genre::Boardgames));
    }
};

QTEST_GUILESS_MAIN(TestGameExtractor)
#include "tst_gameextractor.moc"
