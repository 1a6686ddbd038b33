/*
 * Tests the text-file helpers. Decoding reads bytes as UTF-8, or as Windows-1252 when any sequence
 * is invalid. Line splitting accepts CR, LF and CRLF. Whole-file loading and line-by-line reading
 * must give the same lines. Saving writes lines as ASCII or UTF-8, alongside ASCII best-fit
 * conversion and appending in place. Writes replace a file only once they are complete. Each file
 * test uses its own TempFolder and checks that failed or abandoned writes keep the old content and
 * leave nothing beside it.
 */
#include "common/textfile.h"
#include "tempfolder.h"

#include <QDir>
#include <QTest>

using namespace tabulon;

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 is read as such, and a leading BOM is dropped, not returned as text.
        QTest::addRow("UTF-8") << QByteArray("Caf\xC3\xA9") << "Café";
        QTest::addRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                      "Caf\xC3\xA9")
                                        << "Café";
        // A BOM alone decodes to empty text.
        QTest::addRow("BOM only") << QByteArray("\xEF\xBB\xBF") << "";
        QTest::addRow("Windows-1252") << QByteArray("\x93"
                                                    "Caf\xE9\x94 \x80")
                                      << "“Café” €";
        // One bad byte switches the whole text, valid sequences included.
        QTest::addRow("one bad byte") << QByteArray("\xC3\xA9 \x93") << "Ã© “";
        // A sequence cut off by the end counts as invalid, as do the encoded-surrogate and
        // overlong rows below, and each sends the whole text down the Windows-1252 path.
        QTest::addRow("cut sequence at end") << QByteArray("abc\xC3") << "abcÃ";
        QTest::addRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << "í\u00A0€";
        QTest::addRow("overlong") << QByteArray("\xC0\xAF") << "À¯";
        QTest::addRow("empty") << QByteArray() << "";
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeText(bytes), text);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Each CRLF, lone LF and lone CR ends a line.
        QTest::addRow("mixed ends") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        // An end after the last line adds no empty line, so "\r\n" alone yields one empty line and
        // empty text yields none.
        QTest::addRow("final end adds nothing") << "a\r\n" << QStringList{"a"};
        QTest::addRow("empty line kept") << "a\n\nb" << QStringList{"a", "", "b"};
        // CR followed by CRLF is two ends, because CRLF pairs only the CR directly before the LF.
        QTest::addRow("CR then CRLF") << "a\r\r\nb" << QStringList{"a", "", "b"};
        QTest::addRow("LF then CR is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::addRow("only an end") << "\r\n" << QStringList{""};
        QTest::addRow("empty") << "" << QStringList{};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
    }

    void loadFile()
    {
        test::TempFolder folder;
        bool ok = false;
        // Both calls return an empty list; ok is what tells an existing empty file (true) from a
        // missing one (false).
        QCOMPARE(LoadTextFile(folder.write("empty.txt", {}), &ok), QStringList{});
        QVERIFY(ok);
        QCOMPARE(LoadTextFile(folder.file("missing.txt"), &ok), QStringList{});
        QVERIFY(!ok);

        // The 1048576-character line comes back whole. The BOM is stripped, and the last line,
        // which has no line end, still decodes as UTF-8.
        const QByteArray longLine(1024 * 1024, 'x');
        const QStringList lines =
            LoadTextFile(folder.write("long.txt", "\xEF\xBB\xBF" + longLine + "\r\nend\xC3\xA9"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].size(), longLine.size());
        QCOMPARE(lines[1], "endé");
    }

    // Reading line by line gives what reading the whole file gives, the
    // choice of encoding included, however far into the file it is decided.
    void linesOneAtATime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each repeat is 7 bytes, so 20000 of them put 140000 bytes before the byte that follows.
        const QByteArray accented = QByteArray("Caf\xC3\xA9\r\n").repeated(20000); // 140 KB
        QTest::addRow("UTF-8 with BOM and mixed ends")
            << QByteArray("\xEF\xBB\xBF"
                          "a\r\nCaf\xC3\xA9\nc\rd\n\n\r\r\ne");
        QTest::addRow("Windows-1252") << QByteArray("\x93"
                                                    "Caf\xE9\x94\r\n\x80");
        // The bad byte at the very end must still switch every earlier line to Windows-1252, so
        // the reader cannot settle the encoding from the start of the file alone.
        QTest::addRow("bad byte far beyond the first piece") << accented + "\x93";
        QTest::addRow("cut sequence at the very end") << accented + "abc\xC3";
        // A valid pair starts the file, and the first invalid byte only comes after a 200000-byte
        // run within the same line.
        QTest::addRow("long line, bad byte at its end")
            << QByteArray("\xC3\xA9") + QByteArray(200000, 'x') + "\x80\nend";
        QTest::addRow("only line ends") << QByteArray("\r\n\n");
        QTest::addRow("empty") << QByteArray();
    }
    void linesOneAtATime()
    {
        QFETCH(QByteArray, bytes);
        test::TempFolder folder;
        const QString file = folder.write("lines.txt", bytes);
        QStringList lines;
        TextFileLines reading(file);
        QVERIFY(reading.isOpen());
        while (reading.next())
            lines.append(reading.line().toString());
        // The lines gathered one at a time must equal LoadTextFile's list for the same file.
        QCOMPARE(lines, LoadTextFile(file));
        // Once the lines run out, every byte of the file counts as read.
        QCOMPARE(reading.bytesRead(), reading.byteSize());
        QVERIFY(!TextFileLines(folder.file("missing.txt")).isOpen());
    }

    void saveFile_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QByteArray>("bytes");
        // ASCII mode writes no BOM and ends every line, the last included, with CRLF. It reduces é
        // to e and writes ? for Δ and for the emoji, which is one code point and so gives a single
        // ?.
        QTest::addRow("ASCII") << false << QByteArray("Caf\x65\r\n?elta \"x\"\r\n\r\n?\r\n");
        // Unicode mode writes a BOM and then UTF-8, and LoadTextFile reads the same four lines
        // back.
        QTest::addRow("unicode") << true
                                 << QByteArray("\xEF\xBB\xBF"
                                               "Caf\xC3\xA9\r\n\xCE\x94"
                                               "elta "
                                               "\"x\"\r\n\r\n\xF0\x9F\x98\x80\r\n");
    }
    void saveFile()
    {
        QFETCH(bool, unicode);
        QFETCH(QByteArray, bytes);
        const QStringList lines{"Café", "Δelta \"x\"", "", QString::fromUtf8("\xF0\x9F\x98\x80")};
        test::TempFolder folder;
        QVERIFY(SaveTextFile(lines, folder.file("out.txt"), unicode));
        QCOMPARE(folder.read("out.txt"), bytes);
        if (unicode)
            QCOMPARE(LoadTextFile(folder.file("out.txt")), lines);
    }

    void asciiBestFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ascii");
        // Accented letters lose their marks and keep their base letter and case.
        QTest::addRow("accents") << "ÀÉÎõüÇñ" << QByteArray("AEIouCn");
        // Letters without a marked base take a single-letter fit, so ß gives s and æ gives a.
        QTest::addRow("letters without marks") << "ßæØłŒ" << QByteArray("saOlO");
        QTest::addRow("punctuation") << "‘a’ “b” – —" << QByteArray("'a' \"b\" - -");
        // Each character with no fit becomes one ?.
        QTest::addRow("no fit") << "Δ日" << QByteArray("??");
        // Control characters such as tab pass through unchanged.
        QTest::addRow("controls kept") << "a\tb" << QByteArray("a\tb");
    }
    void asciiBestFit()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, ascii);
        QCOMPARE(ToAscii(text), ascii);
    }

    // Text appended to a buffer in place comes out as Qt's UTF-8 and the
    // best fit by code points would make it, broken pairs and repeats too.
    void appendedEncodings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ascii");
        const QChar high(0xD83D);
        const QChar low(0xDE00);
        QTest::addRow("plain") << QString("a,\"b\"") << QByteArray("a,\"b\"");
        QTest::addRow("two and three bytes") << QString("éΔ日é") << QByteArray("e??e");
        // A valid surrogate pair is one code point and becomes a single ?.
        QTest::addRow("pair") << QString("x") + high + low + "é" << QByteArray("x?e");
        // Unpaired halves each become ?, and a low half before a high one is not a pair, so the
        // swapped row gives two.
        QTest::addRow("half pair at the end") << QString("é") + high << QByteArray("e?");
        QTest::addRow("half pair at the start") << QString(low) + "é" << QByteArray("?e");
        QTest::addRow("halves swapped") << QString(low) + high << QByteArray("??");
        QTest::addRow("empty") << QString() << QByteArray();
    }
    void appendedEncodings()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, ascii);
        // Two rounds check that calling again gives the same bytes. Each round starts from "x", so
        // the text must go after existing content, not over it.
        for (int round = 0; round < 2; ++round) {
            QByteArray utf8("x");
            AppendUtf8(utf8, text);
            // The UTF-8 bytes must match QString::toUtf8 byte for byte, unpaired halves included.
            QCOMPARE(utf8, "x" + text.toUtf8());
            QByteArray seven("x");
            AppendAscii(seven, text);
            QCOMPARE(seven, "x" + ascii);
        }
    }

    void atomicWriteFailureKeepsOldFile()
    {
        test::TempFolder folder;
        // A folder in the place of the file: the new content cannot be put
        // there, and what was there must survive with nothing left beside it.
        folder.write("target/inside.txt", "old");
        QString error;
        // With a folder at the target path, WriteFileAtomic returns false and fills in the error
        // text.
        QVERIFY(!WriteFileAtomic(folder.file("target"), "new", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(folder.read("target/inside.txt"), QByteArray("old"));
        // Only the folder remains, so no temporary file is left beside it.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"target"});

        // A file in the place of the parent folder.
        folder.write("blocker", "old");
        // SaveTextFile fails when a file stands where its parent folder should be, and that file
        // keeps its bytes.
        QVERIFY(!SaveTextFile({"x"}, folder.file("blocker/list.txt"), true));
        QCOMPARE(folder.read("blocker"), QByteArray("old"));
    }

    void pendingFileReplacesTheOldOneOnlyWhenCommitted()
    {
        test::TempFolder folder;
        folder.write("result.txt", "old\r\n");
        {
            PendingTextFile file(folder.file("result.txt"));
            // write sets the content aside; the target keeps its old bytes until commit.
            QVERIFY(file.write({"new", "lines"}, false));
            QCOMPARE(folder.read("result.txt"), QByteArray("old\r\n"));
            // commit is what puts the new lines in place, each ended by CRLF.
            QVERIFY(file.commit());
        }
        QCOMPARE(folder.read("result.txt"), QByteArray("new\r\nlines\r\n"));

        // Dropped without a commit: the old file stays and nothing is left
        // beside it.
        {
            PendingTextFile file(folder.file("result.txt"));
            // This write succeeds, but the object is destroyed without a commit.
            QVERIFY(file.write({"never"}, true));
        }
        QCOMPARE(folder.read("result.txt"), QByteArray("new\r\nlines\r\n"));
        // The abandoned content leaves no file next to the target.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"result.txt"});

        // A file in the place of the folder: the write fails and says why.
        folder.write("blocker", "old");
        PendingTextFile blocked(folder.file("blocker/result.txt"));
        // The write fails when a file blocks the folder, and errorString says why.
        QVERIFY(!blocked.write({"x"}, true));
        QVERIFY(!blocked.errorString().isEmpty());
        // A commit after a failed write also fails and leaves the blocking file as it was.
        QVERIFY(!blocked.commit());
        QCOMPARE(folder.read("blocker"), QByteArray("old"));
    }

    void atomicWriteReplacesAndCreatesFolders()
    {
        test::TempFolder folder;
        folder.write("a.txt", "old content");
        QVERIFY(WriteFileAtomic(folder.file("a.txt"), "new"));
        QCOMPARE(folder.read("a.txt"), QByteArray("new"));
        // WriteFileAtomic creates any missing parent folders, two levels here.
        QVERIFY(WriteFileAtomic(folder.file("deep/er/b.txt"), "b"));
        QCOMPARE(folder.read("deep/er/b.txt"), QByteArray("b"));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
