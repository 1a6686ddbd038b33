/*
 * Writes a small table with WriteSpreadsheet, then opens the resulting xlsx archive itself through
 * zipMember to check the workbook name, the shared strings, each cell's value and number style,
 * and the style table. A FakeRunControl records the progress reports and event calls made while
 * the rows are written. The failure test checks that a missing target folder or an invalid sheet
 * name leaves no file behind.
 */
#include "common/spreadsheet.h"
#include "fakerun.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace tabulon;

namespace {
// Reads one member of a zip archive through its central directory, so the
// test can look at what the spreadsheet holds. Empty when missing.
QByteArray zipMember(const QByteArray &zip, const QByteArray &name)
{
    // Both helpers read little-endian fields at a byte offset, the byte order zip headers use.
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // Searching from the end finds the end-of-central-directory record; its fixed part is 22
    // bytes, so a shorter tail means there is no usable record.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return {};
    // That record holds the central directory's start at offset 16 and its entry count at offset
    // 10.
    qsizetype at = u32(end + 16);
    // Each central entry has 46 fixed bytes before its name, so the loop stops if even those would
    // run past the data.
    for (int i = 0, n = u16(end + 10); i < n && at + 46 <= zip.size(); ++i) {
        // Within a central entry: method at 10, compressed size at 20, uncompressed size at 24,
        // name length at 28 and local header offset at 42.
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint16 nameLength = u16(at + 28);
        const qsizetype local = u32(at + 42);
        if (zip.mid(at + 46, nameLength) == name) {
            // Data follows the local header's 30 fixed bytes plus that header's own name and
            // extra-field lengths, read at 26 and 28, which may differ from the central entry's.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            const QByteArray raw = zip.mid(data, packed);
            // Method 0 means stored, so the bytes are used as they are.
            if (method == 0)
                return raw;
            // The output is sized to the uncompressed size from the directory, so a single inflate
            // call with Z_FINISH fills it exactly.
            QByteArray out(qsizetype(size), '\0');
            z_stream s{};
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
            s.avail_in = uInt(raw.size());
            s.next_out = reinterpret_cast<Bytef *>(out.data());
            s.avail_out = uInt(out.size());
            // Negative window bits select raw deflate with no zlib header, the form in which zip
            // stores deflated members.
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
                return {};
            const int result = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            // Any result short of the stream's end gives empty, including data that does not fit
            // the expected size.
            return result == Z_STREAM_END ? out : QByteArray();
        }
        // The next entry follows this entry's name, its extra field (length at 30) and its comment
        // (length at 32).
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return {};
}
} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT
private slots:
    void writesSheet()
    {
        test::TempFolder folder;
        const QString file = folder.file("games.xlsx");
        // An older file of the same name is there first and must be replaced.
        folder.write("games.xlsx", "an older export");
        const QStringList fields{"ID", "Name", "Rating", "Year"};
        // Row 1 of the sheet holds the field names, so these rows land on sheet rows 2 and 3.
        const QList<QVariantList> rows{
            {13, "Catan", 7.25, QVariant()},
            {qint64(822), "Carcassonne & \"Co\"", 8.0, QString("1995")},
        };
        test::FakeRunControl run;
        QVERIFY(WriteSpreadsheet(run, fields, rows, file, "Games"));

        const QByteArray zip = folder.read("games.xlsx");
        QVERIFY(zip.startsWith("PK"));
        // Progress ends at two of two, one step per data row, and events are served as many times
        // as there are rows here.
        QCOMPARE(run.progressValue, 2);
        QCOMPARE(run.progressMaximum, 2);
        QCOMPARE(run.processEventsCalls, 2);
        // Nothing but the finished file is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"games.xlsx"});

        QVERIFY(zipMember(zip, "xl/workbook.xml").contains("name=\"Games\""));
        const QByteArray strings = zipMember(zip, "xl/sharedStrings.xml");
        // Each string must appear as whole element text. The ampersand is escaped, but the double
        // quotes inside the text are not.
        for (const char *text :
             {"ID", "Name", "Rating", "Year", "Catan", "1995", "Carcassonne &amp; \"Co\""})
            QVERIFY2(strings.contains(QByteArray(QByteArray(">") + text + "<")), text);
        const QByteArray sheet = zipMember(zip, "xl/worksheets/sheet1.xml");
        // Whole numbers and fractions carry their own formats; a number
        // written as text stays text.
        QVERIFY2(sheet.contains("<c r=\"A2\" s=\"1\"><v>13</v></c>"), sheet.constData());
        QVERIFY(sheet.contains("<c r=\"C2\" s=\"2\"><v>7.25</v></c>"));
        // 8.0 has no fraction, so it takes the whole-number style just like 13.
        QVERIFY(sheet.contains("<c r=\"C3\" s=\"1\"><v>8</v></c>"));
        // "1995" is text, so it goes to the shared strings and is marked t="s", not written as a
        // number.
        QVERIFY(sheet.contains("<c r=\"D3\" t=\"s\">"));
        // The null QVariant in D2 produces no cell at all.
        QVERIFY(!sheet.contains("r=\"D2\""));
        // Style 1 is "0" and style 2 "0.00".
        const QByteArray styles = zipMember(zip, "xl/styles.xml");
        QVERIFY(styles.contains("<numFmt numFmtId=\"164\" formatCode=\"0\"/>"));
        QVERIFY(styles.contains("<numFmt numFmtId=\"165\" formatCode=\"0.00\"/>"));
        const qsizetype xfs = styles.indexOf("<cellXfs");
        QVERIFY(xfs > 0);
        QVERIFY(styles.indexOf("<xf numFmtId=\"164\"", xfs) > xfs);
        QVERIFY(styles.indexOf("<xf numFmtId=\"165\"", xfs) >
                styles.indexOf("<xf numFmtId=\"164\"", xfs));
    }

    void failureLeavesNoFile()
    {
        test::TempFolder folder;
        test::FakeRunControl run;
        const QList<QVariantList> rows{{1}};
        // The writer fails rather than creating the missing parent folder.
        QVERIFY(!WriteSpreadsheet(run, {"ID"}, rows, folder.file("missing/games.xlsx"), "Games"));
        QVERIFY(!QFileInfo::exists(folder.file("missing")));
        // A name a sheet cannot have fails the whole file.
        QVERIFY(!WriteSpreadsheet(run, {"ID"}, rows, folder.file("games.xlsx"), "Games[1]"));
        // Neither failure leaves the target or any temporary file in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
