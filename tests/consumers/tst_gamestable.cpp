/*
 * Tests TDM's games table and the DataTable model behind it. Loading turns result text, with
 * column names in its first line, into table rows: escape codes and HTML entities are undone, and
 * picture columns are resolved against pictureFolder. The slots then check current-row lookups,
 * report conditions, multi-key sorting with its layoutChanged signals, typed cells built through
 * DataTable::Builder, and progress and stopping through FakeRunControl. The helpers write a real
 * encoded picture and a CRLF result file into a TempFolder.
 */
#include "consumers/tdm.h"
#include "fakerun.h"
#include "tempfolder.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A small picture file of the given format under the folder.
void writePicture(const TempFolder &dir, const QString &name, const char *format,
                  QSize size = QSize(40, 20))
{
    // A 40x20 red picture. The bounded-size check below relies on its 2:1 shape.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, format));
    dir.write(name, bytes);
}

QByteArray resultFile(const QStringList &lines)
{
    // Lines are joined with CRLF, a final CRLF is added, and the text is encoded as UTF-8.
    return lines.join(u"\r\n"_s).toUtf8() + "\r\n";
}

} // namespace

class TestGamesTable : public QObject
{
    Q_OBJECT
private slots:
    void textValues()
    {
        TempFolder dir;
        // The second game has fewer values than names and the third has more. Columns come from
        // the header alone, so the surplus values are dropped.
        const QString file =
            dir.write(u"result.txt"_s,
                      resultFile({u"id,name,mechanic,comment,extra"_s,
                                  u"13,\"Catan &amp; Co\",\"Dice\\13\\Trading\\13\\Network\","
                                  "\"He said \\34\\hi\\34\\\",x"_s,
                                  u"822,\"Carcassonne\",\"Tiles\""_s, // fewer values than names
                                  u"5,\"Acquire\",\"\",\"\",\"\",surplus,values"_s}));
        TDM dm;
        // With bHTML false, entities such as &amp; are decoded.
        QVERIFY(dm.LoadGames(file, false));
        QVERIFY(dm.GamesLoaded);
        DataTable &t = dm.tbGames;
        QCOMPARE(t.columnNames(),
                 (QStringList{u"id"_s, u"name"_s, u"mechanic"_s, u"comment"_s, u"extra"_s}));
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.text(0, u"name"), u"Catan & Co"_s);
        QCOMPARE(t.text(0, u"mechanic"), u"Dice, Trading, Network"_s);
        QCOMPARE(t.text(0, u"comment"), u"He said \"hi\""_s);
        // A value the line never had reads back as a null QString.
        QCOMPARE(t.text(1, u"comment"), QString());
        QCOMPARE(t.text(2, u"extra"), QString());
        // columnIndex ignores case by default, so "NAME" finds "name". Every column of a loaded
        // file is Text.
        QCOMPARE(t.column(t.columnIndex(u"NAME")).type, DataTable::ColumnType::Text);

        // With bHTML the entities stay as written; the escapes go all the same.
        QVERIFY(dm.LoadGames(file, true));
        QCOMPARE(dm.tbGames.text(0, u"name"), u"Catan &amp; Co"_s);
        QCOMPARE(dm.tbGames.text(0, u"mechanic"), u"Dice, Trading, Network"_s);
    }

    void headerOnlyFile()
    {
        TempFolder dir;
        TDM dm;
        // A load with a game succeeds first. A header-only file, and later a missing file, then
        // both return false. GamesLoaded stays true through both failures, but the table is left
        // inactive with no columns.
        QVERIFY(
            dm.LoadGames(dir.write(u"full.txt"_s, resultFile({u"id,name"_s, u"1,a"_s})), false));
        QVERIFY(!dm.LoadGames(dir.write(u"result.txt"_s, resultFile({u"id,name"_s})), false));
        QVERIFY(dm.GamesLoaded);
        QVERIFY(!dm.tbGames.isActive());
        QCOMPARE(dm.tbGames.columnCount(), 0);
        QVERIFY(!dm.LoadGames(dir.file(u"missing.txt"_s), false));
        QVERIFY(dm.GamesLoaded);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hasPicture");
        // In image columns only lower-case .jpg and .png names pass. The JPG, jpeg and gif names
        // fail even though those files exist and decode.
        QTest::addRow("image jpg") << u"image"_s << u"a.jpg"_s << true;
        QTest::addRow("image png") << u"image"_s << u"b.png"_s << true;
        QTest::addRow("image upper-case extension") << u"image"_s << u"c.JPG"_s << false;
        QTest::addRow("image four-letter jpeg") << u"image"_s << u"d.jpeg"_s << false;
        QTest::addRow("image gif") << u"image"_s << u"e.gif"_s << false;
        QTest::addRow("image missing") << u"image"_s << u"none.jpg"_s << false;
        QTest::addRow("image not produced") << u"image"_s << u"{}"_s << false;
        // A qrcode column takes only .png.
        QTest::addRow("qrcode png") << u"qrcode"_s << u"b.png"_s << true;
        QTest::addRow("qrcode naming a jpeg") << u"qrcode"_s << u"a.jpg"_s << false;
        // The column is looked up case-sensitively, and "Image" is not a picture column, so its
        // cell stays text.
        QTest::addRow("Image is a text column") << u"Image"_s << u"a.jpg"_s << false;
    }
    void pictures()
    {
        QFETCH(QString, column);
        QFETCH(QString, file);
        QFETCH(bool, hasPicture);
        TempFolder dir;
        writePicture(dir, u"a.jpg"_s, "JPEG");
        writePicture(dir, u"b.png"_s, "PNG");
        writePicture(dir, u"c.JPG"_s, "JPEG");
        writePicture(dir, u"d.jpeg"_s, "JPEG");
        // e.gif actually holds PNG data, so it is rejected by its name, not its content.
        writePicture(dir, u"e.gif"_s, "PNG");
        TDM dm;
        dm.pictureFolder = dir.path();
        // The cell holds a quoted file name. After the load, the text is the full path under
        // pictureFolder.
        QVERIFY(dm.LoadGamesLines({u"id,"_s + column, u"1,\""_s + file + u'"'}, false));
        const int col = dm.tbGames.columnIndex(column, Qt::CaseSensitive);
        const QImage image = dm.tbGames.picture(0, col);
        QCOMPARE(!image.isNull(), hasPicture);
        if (hasPicture) {
            QCOMPARE(image.size(), QSize(40, 20));
            QCOMPARE(dm.tbGames.text(0, col), dir.file(file));
            // Bounded, it keeps its aspect ratio.
            QCOMPARE(dm.tbGames.picture(0, col, QSize(10, 10)).size(), QSize(10, 5));
            // A picture cell shows no display text, only a decoration.
            QCOMPARE(dm.tbGames.data(dm.tbGames.index(0, col), Qt::DisplayRole), QVariant());
            QVERIFY(!dm.tbGames.data(dm.tbGames.index(0, col), Qt::DecorationRole).isNull());
        }
    }

    void undecodablePictureEndsTheLoad()
    {
        TempFolder dir;
        writePicture(dir, u"good.png"_s, "PNG");
        dir.write(u"bad.png"_s, "this is no picture");
        TDM dm;
        dm.pictureFolder = dir.path();
        GamesLoadReport report;
        // The second row's file does not decode, so the load fails and GamesLoaded stays false.
        QVERIFY(!dm.LoadGamesLines(
            {u"id,image"_s, u"1,good.png"_s, u"2,bad.png"_s, u"3,good.png"_s}, false, &report));
        QVERIFY(!dm.GamesLoaded);
        // The report names the file that failed to decode.
        QVERIFY2(report.error.contains(dir.file(u"bad.png"_s)), qPrintable(report.error));
        // The rows before the bad one stay.
        QCOMPARE(dm.tbGames.rowCount(), 2);
        QCOMPARE(dm.tbGames.text(0, u"id"), u"1"_s);
        QVERIFY(!dm.tbGames.picture(0, 1).isNull());
    }

    void currentRowLookups()
    {
        TDM dm;
        // Before any load, the lookups give 0 and an empty name.
        QCOMPARE(dm.GetGameID(0), 0);
        QCOMPARE(dm.GetGameName(0), QString());
        QVERIFY(
            dm.LoadGamesLines({u"name,id"_s, u"Catan,13"_s, u"Acquire,5"_s, u"Odd,x"_s}, false));
        // The columns are found by name, so id being second does not matter.
        QCOMPARE(dm.GetGameID(0), 13);
        QCOMPARE(dm.GetGameName(7), u"Catan"_s); // any other table number: the games
        dm.tbGames.setCurrentRow(1);
        // The argument picks the table: 0 and any number other than 1 read the games, and 1 reads
        // the prices.
        QCOMPARE(dm.GetGameID(2), 5);
        // A row past the end lands on the last row, whose id "x" gives 0.
        dm.tbGames.setCurrentRow(99);
        QCOMPARE(dm.GetGameID(0), 0); // last row: "x" is not an integer
        QCOMPARE(dm.GetGameID(1), 0); // the prices table is empty
        QCOMPARE(dm.GetGameName(1), QString());
        // Field_Player puts the number in front of "player".
        QCOMPARE(TDM::Field_Player(10), u"10player"_s);
        QCOMPARE(TDM::Field_Player(1), u"1player"_s);
    }

    void reportConditionReadsTheCurrentGame()
    {
        TDM dm;
        QVERIFY(dm.LoadGamesLines({u"id,name,average"_s, u"13,Catan,7.2"_s, u"5,Acquire,6.9"_s},
                                  false));
        // The condition is evaluated against the current row, here Catan with 7.2. "TRUE" alone
        // does not pass.
        QVERIFY(dm.Report_Condition(u"[average] > 7"_s));
        QVERIFY(!dm.Report_Condition(u"TRUE"_s));
        dm.tbGames.setCurrentRow(1);
        QVERIFY(!dm.Report_Condition(u"[average] > 7"_s));
        // Field names in brackets match the column "name" whatever their case.
        QVERIFY(dm.Report_Condition(u"[Name]=Acquire"_s));
    }

    void sortKeys()
    {
        TDM dm;
        QVERIFY(dm.LoadGamesLines(
            {u"id,name"_s, u"3,beta"_s, u"1,Alpha"_s, u"2,alpha"_s, u"4,Gamma"_s}, false));
        DataTable &t = dm.tbGames;
        // The current row is set on Alpha so the test can check that it follows the row through
        // the sorts.
        t.setCurrentRow(1); // Alpha
        QSignalSpy layout(&t, &QAbstractItemModel::layoutChanged);
        auto ids = [&] {
            QStringList out;
            for (int r = 0; r < t.rowCount(); ++r)
                out.append(t.text(r, 0));
            return out;
        };
        // Each key is a column, whether to sort descending, and the case rule. Ignoring case,
        // Alpha and alpha tie and keep their load order, 1 before 2.
        t.setSortKeys({{1, false, Qt::CaseInsensitive}});
        QCOMPARE(ids(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s})); // stable for equals
        QCOMPARE(t.text(t.currentRow(), 1), u"Alpha"_s);
        t.setSortKeys({{1, false, Qt::CaseSensitive}});
        // Compared case-sensitively by code, capitals come first: Alpha, Gamma, alpha, beta.
        QCOMPARE(ids(), (QStringList{u"1"_s, u"4"_s, u"2"_s, u"3"_s})); // ordinal
        t.setSortKeys({{1, true, Qt::CaseInsensitive}, {0, true, Qt::CaseInsensitive}});
        // Name descending puts Gamma, then beta. The Alpha/alpha tie is broken by id descending, 2
        // before 1.
        QCOMPARE(ids(), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
        t.setSortKeys({});
        // No keys restores the load order.
        QCOMPARE(ids(), (QStringList{u"3"_s, u"1"_s, u"2"_s, u"4"_s}));
        // Each of the four setSortKeys calls emits layoutChanged once.
        QCOMPARE(layout.count(), 4);
    }

    // Number columns beside text columns: typed values, shortest text, empty
    // cells first and numbers before texts when sorting.
    void typedColumns()
    {
        DataTable t;
        // Column types decide how cells are kept: Any keeps 12.5 as a double beside the text
        // "n/a", and Integer holds qint64 values.
        DataTable::Builder b({{u"name"_s, DataTable::ColumnType::Text},
                              {u"price"_s, DataTable::ColumnType::Any},
                              {u"count"_s, DataTable::ColumnType::Integer}});
        const QList<QVariantList> rows = {{u"Catan"_s, 12.5, qint64(2)},
                                          {u"Go"_s, u"n/a"_s, qint64(1)},
                                          {QVariant(), QVariant(), QVariant()},
                                          {u""_s, 3.0, qint64(7)}};
        for (const QVariantList &cells : rows) {
            const int row = b.appendRow();
            for (int c = 0; c < 3; ++c)
                b.setCell(row, c, cells[c]);
        }
        t.assign(std::move(b));
        QCOMPARE(t.value(0, 1).typeId(), int(QMetaType::Double));
        QCOMPARE(t.text(0, 1), u"12.5"_s);
        QCOMPARE(t.value(0, 2), QVariant(qint64(2)));
        // A cell never set reads back as an invalid QVariant, unlike a cell set to an empty
        // string.
        QVERIFY(!t.value(2, 0).isValid());        // never set
        QCOMPARE(t.value(3, 0), QVariant(u""_s)); // set empty
        // textContains ignores case unless told otherwise, and it searches numbers through their
        // text, so "2.5" is found in 12.5.
        QVERIFY(t.textContains(0, 0, u"TAN"_s));
        QVERIFY(!t.textContains(0, 0, u"TAN"_s, Qt::CaseSensitive));
        QVERIFY(t.textContains(0, 1, u"2.5"_s));
        QVERIFY(!t.textContains(1, 0, u"Catan"_s));
        // Sorting by price ascending puts the empty cell first, then the numbers 3.0 and 12.5,
        // then the text "n/a". The count column shows this: empty, 7, 2, then Go's row.
        t.setSortKeys({{1, false, Qt::CaseInsensitive}});
        QCOMPARE(t.text(0, 2), QString()); // the empty row
        QCOMPARE(t.text(1, 2), u"7"_s);
        QCOMPARE(t.text(2, 2), u"2"_s);
        QCOMPARE(t.text(3, 0), u"Go"_s);
        // By name descending, Go and Catan lead, the empty string follows, and the row never set
        // comes last.
        t.setSortKeys({{0, true, Qt::CaseInsensitive}});
        QCOMPARE(t.text(0, 0), u"Go"_s);
        QCOMPARE(t.text(3, 2), QString());
    }

    void progressAndStop()
    {
        QStringList lines{u"id,name"_s};
        // Fifty game lines after the header.
        for (int i = 1; i <= 50; ++i)
            lines.append(QString::number(i) + u",g"_s);
        TDM dm;
        FakeRunControl run;
        dm.ProgressBar = &run;
        // Not stoppable unless the caller runs it as a stoppable operation.
        QVERIFY(dm.LoadGamesLines(lines, false));
        QCOMPARE(run.progressValue, 50);
        QCOMPARE(run.progressMaximum, 50);
        QCOMPARE(run.processEventsCalls, 50);

        // Once run as a stoppable operation, the fake asks to stop ten processEvents calls into
        // the next load.
        run.setInProgress(true);
        run.stopAtProcessEvents = run.processEventsCalls + 10;
        // The flag is cleared first, so the check below shows the stopped load does not set it.
        dm.GamesLoaded = false;
        GamesLoadReport report;
        QVERIFY(!dm.LoadGamesLines(lines, false, &report));
        QVERIFY(report.stopped);
        QVERIFY(!dm.GamesLoaded);
        // A stopped load leaves the table inactive with no rows.
        QVERIFY(!dm.tbGames.isActive());
        QCOMPARE(dm.tbGames.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGamesTable)
#include "tst_gamestable.moc"
