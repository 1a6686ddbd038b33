#include "loader/qrcode.h"
#include "settings/settings.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The symbol's bytes as a real QR reader sees them. The picture has no
// quiet zone, which readers need, so it is framed in white first. zbarimg
// is part of the test set-up: without it the test fails rather than passing
// unchecked.
QByteArray decode(const QString &fileName)
{
    const QImage image(fileName, "BMP");
    if (image.isNull())
        return "(not a bitmap)";
    QImage framed(image.width() + 40, image.height() + 40, QImage::Format_RGB888);
    framed.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            framed.setPixel(x + 20, y + 20, image.pixel(x, y));
    const QString png = fileName + u".framed.png"_s;
    if (!framed.save(png, "PNG"))
        return "(cannot frame)";

    QProcess zbar;
    // Binary output: the symbol's bytes as they are, with no charset guess.
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, u"-Sbinary"_s, png});
    if (!zbar.waitForStarted()) {
        qWarning("zbarimg cannot be run; install zbar-tools");
        return "(zbarimg missing)";
    }
    zbar.waitForFinished(30000);
    QFile::remove(png);
    return zbar.readAllStandardOutput();
}

quint16 bmpBitCount(const QByteArray &bytes)
{
    return bytes.size() < 30 ? 0 : quint16(quint8(bytes[28]) | quint8(bytes[29]) << 8);
}

} // namespace

class TestQRCode : public QObject
{
    Q_OBJECT
private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("modules");

        // Byte-mode capacities at level L: 17 bytes in version 1 (21
        // modules), 53 in version 3 (29), 192 in version 8 (49).
        QTest::addRow("fills version 1")
            << "https://bgg.io/13" << QByteArray("https://bgg.io/13") << 21;
        QTest::addRow("game page") << "https://boardgamegeek.com/boardgame/13"
                                   << QByteArray("https://boardgamegeek.com/boardgame/13") << 29;
        QTest::addRow("Latin-1 text") << u"Caf\u00e9 \u00e0 Orl\u00e9ans"_s
                                      << QByteArray("Caf\xe9 \xe0 Orl\xe9"
                                                    "ans")
                                      << 21;
        const QString longText = u"https://boardgamegeek.com/boardgame/13?"_s + QString(150, u'x');
        QTest::addRow("longer address") << longText << longText.toLatin1() << 49;
    }
    void picture()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, modules);

        TempFolder dir;
        const QString file = dir.file(u"code.bmp"_s);
        QVERIFY(MakeQRCode(text, file));

        const QByteArray stored = dir.read(u"code.bmp"_s);
        QVERIFY(stored.startsWith("BM"));
        QCOMPARE(bmpBitCount(stored), quint16(24));
        const QImage image(file, "BMP");
        QCOMPARE(image.size(), QSize(300, 300));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                const QRgb p = image.pixel(x, y);
                QVERIFY2(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255),
                         qPrintable(u"pixel %1,%2"_s.arg(x).arg(y)));
            }
        // No quiet zone: the corner finder pattern, seven dark modules
        // wide, starts at the first pixel; its width tells the version.
        int run = 0;
        while (run < 300 && image.pixel(run, 0) == qRgb(0, 0, 0))
            ++run;
        QCOMPARE(run, (7 * 300 + modules - 1) / modules);

        QCOMPARE(decode(file), bytes);
    }

    void textTooLong()
    {
        TempFolder dir;
        const QString file = dir.write(u"code.bmp"_s, "old");
        QVERIFY(!MakeQRCode(QString(3000, u'x'), file));
        QCOMPARE(dir.read(u"code.bmp"_s), QByteArray("old"));
    }

    void gameCode()
    {
        TempFolder dir;
        Settings settings = Settings::defaults(dir.path());
        const QString file = dir.file(u"qrcode000013.bmp"_s);

        QCOMPARE(FetchGameQRCode(settings, dir.path(), 13), u'"' + file + u'"');
        QCOMPARE(decode(file), QByteArray("https://boardgamegeek.com/boardgame/13"));

        // A stored code is kept, whatever it says, until reloading is asked for.
        settings.bgggame = u"https://example.org/game/"_s;
        const QDateTime made = QFileInfo(file).lastModified();
        const QByteArray before = dir.read(u"qrcode000013.bmp"_s);
        QCOMPARE(FetchGameQRCode(settings, dir.path(), 13), u'"' + file + u'"');
        QCOMPARE(dir.read(u"qrcode000013.bmp"_s), before);
        QCOMPARE(QFileInfo(file).lastModified(), made);

        settings.overqr = true;
        QCOMPARE(FetchGameQRCode(settings, dir.path(), 13), u'"' + file + u'"');
        QVERIFY(dir.read(u"qrcode000013.bmp"_s) != before);
        QCOMPARE(decode(file), QByteArray("https://example.org/game/13"));
    }

    void emptyCode()
    {
        TempFolder dir;
        Settings settings = Settings::defaults(dir.path());
        const QString file = dir.write(u"qrcode1234567.bmp"_s, QByteArray());

        // An empty file is made again.
        QCOMPARE(FetchGameQRCode(settings, dir.path(), 1234567), u'"' + file + u'"');
        QVERIFY(QFileInfo(file).size() > 0);

        // When no code can be made, an empty file does not stay behind.
        QFile::resize(file, 0);
        settings.bgggame = QString(3000, u'x');
        QCOMPARE(FetchGameQRCode(settings, dir.path(), 1234567), u"{}"_s);
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestQRCode)
#include "tst_qrcode.moc"
