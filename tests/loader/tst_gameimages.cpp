/*
 * Checks how FetchGameImage turns a game's picture and thumbnail addresses into a stored file and
 * a quoted output field. A FakeDownloader serves a canned body per address and records each
 * request. Env gives every test a fresh temporary home with an img/ folder and default settings,
 * and the fixture pictures are drawn with QImage and encoded in memory. The tests cover which
 * address and file name the settings choose, how addresses become https, how the real picture type
 * renames the file and turns PNGs into 8-bit RGB, reuse of stored files, failures giving {},
 * CheckImageFile, and a GameLoader run writing image and QR-code paths.
 */
#include "common/commatext.h"
#include "fakedownloader.h"
#include "fakerun.h"
#include "loader/gameimages.h"
#include "loader/gameloader.h"
#include "loader/loadersidedata.h"
#include "settings/settings.h"
#include "site/downloader.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// A site thumbnail and a full-size address for the same picture; the tests show Low resolution
// fetching the thumbnail and Standard fetching the full image.
const QString kThumb = u"https://cf.geekdo-images.com/q1W3__thumb/img/Zm9v=/fit-in/200x150/"
                       "filters:strip_icc()/pic4707076.jpg"_s;
const QString kImage = u"https://cf.geekdo-images.com/q1W3__original/img/YmFy=/0x0/"
                       "filters:format(jpeg)/pic4707076.jpg"_s;

// Encodes into a byte array through a QBuffer, so no fixture file is needed; a format this Qt
// build cannot write stops the whole run with qFatal rather than letting tests compare against an
// empty body.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode a %s fixture", format);
    return bytes;
}

// 8 x 4 pixels: the left half one colour, the right half another.
QImage halves(QImage::Format format, QRgb left, QRgb right)
{
    // Pixels are set in ARGB32 and the image converted at the end, so one drawing loop serves
    // every target format; converting to Grayscale8 or RGBX64 changes only how the colours are
    // stored.
    QImage image(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, x < 4 ? left : right);
    return image.convertToFormat(format);
}

QImage palette()
{
    // An indexed image with a two-entry colour table, so the PNG written from it is a palette PNG:
    // index 0 fills the left half, index 1 the right.
    QImage image(8, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgb(200, 10, 10), qRgb(10, 10, 200)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, x < 4 ? 0 : 1);
    return image;
}

QByteArray jpeg()
{
    // JPEG is lossy, so no table compares the colours of JPEG fixtures.
    return encode(halves(QImage::Format_RGB32, qRgb(250, 200, 0), qRgb(0, 90, 30)), "JPEG");
}

// A one-pixel GIF written by hand: Qt reads GIF but cannot write it.
const QByteArray kGif = QByteArray::fromHex("474946383961"         // signature
                                            "01000100800000"       // screen, colour table
                                            "000000ffffff"         // black, white
                                            "21f9040100000000"     // transparency
                                            "2c000000000100010000" // image block
                                            "0202440100"           // pixel data
                                            "3b");

// A text page of the kind a server can send instead of a picture; each check here expects it to be
// treated as no image.
const QByteArray kHtmlError =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>404 Not Found</title></head>\n"
    "<body><h1>Not Found</h1><p>The requested image was not found.</p></body>\n</html>\n";

// Bit depth and colour type from a PNG file's header.
QPair<int, int> pngDepthAndType(const QByteArray &bytes)
{
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and its type at
    // bytes 12 to 15; width and height fill bytes 16 to 23, so byte 24 is the bit depth and byte
    // 25 the colour type, 2 meaning truecolour RGB without alpha. Shorter data, or no IHDR there,
    // gives {-1, -1}.
    if (bytes.size() < 26 || bytes.mid(12, 4) != "IHDR")
        return {-1, -1};
    // quint8 keeps bytes above 127 from turning negative through a signed char.
    return {quint8(bytes[24]), quint8(bytes[25])};
}

struct Env
{
    TempFolder home;
    Settings settings = Settings::defaults(home.path());
    // The picture folder under the temporary home; fetch writes there and files() lists it.
    QString folder = home.path() + u"img/"_s;
    FakeDownloader net;

    Env()
    {
        QDir().mkpath(folder);
        // Name mode makes the returned field the bare file name; PathAndName puts the folder in
        // front.
        settings.images = ImagesMode::Name;
    }
    // Game ID 13 gives the six-digit stem 000013 of every expected file name; the name is passed
    // with its quotes, as it stands in the output.
    QString fetch(const QString &name = u"\"Carcassonne\""_s, const QString &image = kImage,
                  const QString &thumb = kThumb, bool imagePersonal = false,
                  bool thumbPersonal = false)
    {
        return FetchGameImage(settings, folder, net, 13, name, image, thumb, imagePersonal,
                              thumbPersonal);
    }
    // Only files, sorted by name, so comparisons do not depend on directory order.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class TestGameImages : public QObject
{
    Q_OBJECT
private slots:
    // images 1 and 2 stand for Name and PathAndName, resolution 0 and 1 for Low and Standard, as
    // the row labels show; fetched is the one address the fake serves and file the one name
    // expected in the folder.
    void fileNames_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("imageNames");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<bool>("imagePersonal");
        QTest::addColumn<bool>("thumbPersonal");
        QTest::addColumn<QString>("fetched");
        QTest::addColumn<QString>("file");

        const QString own = u"https://pics.example.org/albums/my%20copy/box-front.jpg?w=200"_s;
        // Low fetches the thumbnail and names the file by ID alone; Standard, on the next row,
        // fetches the full image and prefixes img.
        QTest::addRow("Name, Low") << 1 << 0 << false << "\"Carcassonne\"" << kImage << kThumb
                                   << false << false << kThumb << "000013.jpg";
        QTest::addRow("Name, Standard") << 1 << 1 << false << "\"Carcassonne\"" << kImage << kThumb
                                        << false << false << kImage << "img000013.jpg";
        QTest::addRow("Path + name") << 2 << 1 << false << "\"Carcassonne\"" << kImage << kThumb
                                     << false << false << kImage << "img000013.jpg";
        // With image_names the file is named after the game: the name's quotes, colon and question
        // mark are dropped.
        QTest::addRow("names in images") << 1 << 0 << true << "\"Alien: Fate?\"" << kImage << kThumb
                                         << false << false << kThumb << "Alien Fate.jpg";
        QTest::addRow("names in images, Standard")
            << 1 << 1 << true << "\"A/B \\ <C>|*\"" << kImage << kThumb << false << false << kImage
            << "imgAB  C.jpg";
        // A file name taken from the game name replaces the own-picture suffix, though the own
        // address is still the one fetched.
        QTest::addRow("names win over own picture")
            << 1 << 0 << true << "\"Alien: Fate?\"" << kImage << own << false << true << own
            << "Alien Fate.jpg";
        // An own picture adds _ and the last segment of its address; the query after .jpg is cut,
        // so the name ends in box-front.jpg.
        QTest::addRow("own thumbnail") << 1 << 0 << false << "\"Carcassonne\"" << kImage << own
                                       << false << true << own << "000013_box-front.jpg";
        QTest::addRow("own image, Standard")
            << 1 << 1 << false << "\"Carcassonne\"" << own << kThumb << true << false << own
            << "img000013_box-front.jpg";
        // At Low an own full-size image is ignored and the site thumbnail fetched, so the name
        // gets no suffix.
        QTest::addRow("own image, Low uses the site's thumbnail")
            << 1 << 0 << false << "\"Carcassonne\"" << own << kThumb << true << false << kThumb
            << "000013.jpg";
        // Without .jpg the query stays in the segment, ? and : are dropped as in game names, and
        // .jpg is added: scan.png?size=large:1 gives scan.pngsize=large1.jpg.
        QTest::addRow("own picture that is no .jpg")
            << 1 << 0 << false << "\"Carcassonne\"" << kImage
            << "https://pics.example.org/scan.png?size=large:1" << false << true
            << "https://pics.example.org/scan.png?size=large:1"
            << "000013_scan.pngsize=large1.jpg";
        // With no slash the segment is empty, leaving 000013_.jpg.
        QTest::addRow("own address without a slash")
            << 1 << 0 << false << "\"Carcassonne\"" << kImage << "https:pic9.jpg" << false << true
            << "https:pic9.jpg"
            << "000013_.jpg";
    }
    void fileNames()
    {
        QFETCH(int, images);
        QFETCH(int, resolution);
        QFETCH(bool, imageNames);
        QFETCH(QString, name);
        QFETCH(QString, image);
        QFETCH(QString, thumb);
        QFETCH(bool, imagePersonal);
        QFETCH(bool, thumbPersonal);
        QFETCH(QString, fetched);
        QFETCH(QString, file);

        Env env;
        env.settings.images = ImagesMode(images);
        env.settings.resolution = ImageResolution(resolution);
        env.settings.image_names = imageNames;
        // The fake serves a JPEG only at the expected address, so the single request shows which
        // address was chosen.
        env.net.bodies.insert(fetched, jpeg());

        const QString field = env.fetch(name, image, thumb, imagePersonal, thumbPersonal);

        QCOMPARE(env.files(), QStringList{file});
        // Name mode (1) returns the bare file name and PathAndName the folder plus the name,
        // quoted either way.
        QCOMPARE(field, u'"' + (images == 1 ? file : env.folder + file) + u'"');
        QCOMPARE(env.net.requests.size(), 1);
        QCOMPARE(env.net.requests[0].url, fetched);
        // The download goes straight to the final file name, with deleteFirst set and noCache
        // clear.
        QCOMPARE(env.net.requests[0].fileName, env.folder + file);
        QVERIFY(env.net.requests[0].deleteFirst);
        QVERIFY(!env.net.requests[0].noCache);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fetched");
        // A protocol-relative address gets https: in front and plain http becomes https; an https
        // address in any letter case passes through unchanged.
        QTest::addRow("protocol-relative") << "//cf.geekdo-images.com/images/pic268841_t.jpg"
                                           << "https://cf.geekdo-images.com/images/pic268841_t.jpg";
        QTest::addRow("plain http") << "http://cf.geekdo-images.com/images/pic268841_t.jpg"
                                    << "https://cf.geekdo-images.com/images/pic268841_t.jpg";
        QTest::addRow("https kept") << kThumb << kThumb;
        QTest::addRow("capital HTTPS kept") << "HTTPS://cf.geekdo-images.com/pic1.jpg"
                                            << "HTTPS://cf.geekdo-images.com/pic1.jpg";
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, fetched);
        Env env;
        env.net.bodies.insert(fetched, jpeg());
        // The address goes in as the thumbnail, which the default settings fetch, so the stored
        // file is 000013.jpg.
        QCOMPARE(env.fetch(u"\"X\""_s, kImage, address), u"\"000013.jpg\""_s);
        QCOMPARE(env.net.requests.size(), 1);
        QCOMPARE(env.net.requests[0].url, fetched);
    }

    // What the site sends under a ".jpg" name, and what is left of it.
    void pictureTypes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("file"); // empty: nothing is kept
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");

        // Placeholder colours for rows whose pixels are never compared: only .png results reach
        // the pixel checks.
        const QRgb any = 0;
        // Under Standard every kept name starts with img; JPEG, plain 8-bit RGB PNG, bitmap and
        // GIF are kept byte for byte, only renamed to their real extension.
        QTest::addRow("JPEG") << jpeg() << "img000013.jpg" << true << any << any;
        QTest::addRow("plain RGB PNG")
            << encode(halves(QImage::Format_RGB32, qRgb(1, 2, 3), qRgb(250, 251, 252)), "PNG")
            << "img000013.png" << true << qRgb(1, 2, 3) << qRgb(250, 251, 252);
        // Palette, grey, alpha and 16-bit PNGs are rewritten, so the bytes differ, but as 8-bit
        // RGB with the same colours.
        QTest::addRow("palette PNG") << encode(palette(), "PNG") << "img000013.png" << false
                                     << qRgb(200, 10, 10) << qRgb(10, 10, 200);
        QTest::addRow("grey PNG") << encode(halves(QImage::Format_Grayscale8, qRgb(64, 64, 64),
                                                   qRgb(200, 200, 200)),
                                            "PNG")
                                  << "img000013.png" << false << qRgb(64, 64, 64)
                                  << qRgb(200, 200, 200);
        // The right half is fully transparent white; drawn onto black it becomes black, and the
        // alpha channel is gone.
        QTest::addRow("PNG with alpha drawn onto black")
            << encode(halves(QImage::Format_ARGB32, qRgba(0, 160, 0, 255), qRgba(255, 255, 255, 0)),
                      "PNG")
            << "img000013.png" << false << qRgb(0, 160, 0) << qRgb(0, 0, 0);
        QTest::addRow("16-bit PNG")
            << encode(halves(QImage::Format_RGBX64, qRgb(30, 60, 90), qRgb(120, 150, 180)), "PNG")
            << "img000013.png" << false << qRgb(30, 60, 90) << qRgb(120, 150, 180);
        QTest::addRow("bitmap") << encode(
                                       halves(QImage::Format_RGB32, qRgb(5, 5, 5), qRgb(9, 9, 9)),
                                       "BMP")
                                << "img000013.bmp" << true << any << any;
        // Added only when this Qt build can read GIF.
        if (QImageReader::supportedImageFormats().contains("gif"))
            QTest::addRow("GIF") << kGif << "img000013.gif" << true << any << any;
        QTest::addRow("HTML error page") << kHtmlError << "" << false << any << any;
        QTest::addRow("empty answer") << QByteArray() << "" << false << any << any;
        // The first 20 bytes hold the PNG signature and part of IHDR but no picture data, so the
        // file is refused.
        QTest::addRow("truncated PNG signature")
            << encode(palette(), "PNG").left(20) << "" << false << any << any;
    }
    void pictureTypes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, file);
        QFETCH(bool, unchanged);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);

        Env env;
        env.settings.resolution = ImageResolution::Standard;
        env.net.bodies.insert(kImage, body);

        const QString field = env.fetch();

        // A refused body leaves the field {} and no file at all, not even the downloaded .jpg.
        if (file.isEmpty()) {
            QCOMPARE(field, u"{}"_s);
            QCOMPARE(env.files(), QStringList{});
            return;
        }
        QCOMPARE(field, u'"' + file + u'"');
        QCOMPARE(env.files(), QStringList{file});
        QFile stored(env.folder + file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        // Whether the stored bytes equal the served ones must match unchanged: renamed files keep
        // their bytes, converted ones do not.
        QCOMPARE(bytes == body, unchanged);
        if (!file.endsWith(u".png"_s))
            return;
        // Each stored PNG has bit depth 8 and colour type 2, whatever depth and type it arrived
        // with.
        QCOMPARE(pngDepthAndType(bytes), qMakePair(8, 2));
        const QImage picture = QImage::fromData(bytes, "PNG");
        QCOMPARE(picture.size(), QSize(8, 4));
        QVERIFY(!picture.hasAlphaChannel());
        // (1,1) lies in the left half and (6,2) in the right half of the 8 x 4 picture.
        QCOMPARE(picture.pixel(1, 1), left);
        QCOMPARE(picture.pixel(6, 2), right);
    }

    void renameReplacesAnOlderFile()
    {
        Env env;
        env.settings.resolution = ImageResolution::Standard;
        const QByteArray png = encode(palette(), "PNG");
        // A file with the final name already holds other bytes; the picture arrives under the .jpg
        // name, and its rename to .png must replace that file.
        env.home.write(u"img/img000013.png"_s, "an older picture of another type");
        env.net.bodies.insert(kImage, png);
        QCOMPARE(env.fetch(), u"\"img000013.png\""_s);
        // Only the new picture remains: one file, readable as the 8 x 4 fixture.
        QCOMPARE(env.files(), QStringList{u"img000013.png"_s});
        QCOMPARE(QImage(env.folder + u"img000013.png"_s).size(), QSize(8, 4));
    }

    // CheckImageFile reads the content, renames the file to the matching extension and returns
    // true, or deletes a non-picture and returns false; result names the surviving file.
    void checkImageFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result"); // empty: deleted

        QTest::addRow("unknown extension holding JPEG") << "p.dat" << jpeg() << "p.jpg";
        QTest::addRow("PNG name holding JPEG") << "p.png" << jpeg() << "p.jpg";
        // An extension that already fits the content is kept in any letter case.
        QTest::addRow("capital extension") << "p.JPG" << jpeg() << "p.JPG";
        QTest::addRow("GIF name holding a bitmap")
            << "p.gif" << encode(palette(), "BMP") << "p.bmp";
        QTest::addRow("bitmap name holding text") << "p.bmp" << kHtmlError << "";
        QTest::addRow("no extension holding text") << "p" << QByteArray("plain") << "";
    }
    void checkImageFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        TempFolder dir;
        QString fileName = dir.write(name, body);
        QCOMPARE(CheckImageFile(fileName), !result.isEmpty());
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        if (result.isEmpty()) {
            QCOMPARE(left, QStringList{});
        } else {
            // CheckImageFile updates fileName to the renamed file's path.
            QCOMPARE(fileName, dir.file(result));
            QCOMPARE(left, QStringList{result});
        }
    }

    // A valid picture already at img/000013.jpg is reused without a request unless overimg asks
    // for a reload; an empty file is fetched again; a stored non-picture is deleted and, with no
    // request, gives {}.
    void reuse_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<bool>("fetches");
        QTest::addColumn<QString>("field");

        const QByteArray old =
            encode(halves(QImage::Format_RGB32, qRgb(9, 9, 9), qRgb(9, 9, 9)), "JPEG");
        QTest::addRow("stored picture reused") << old << false << false << "\"000013.jpg\"";
        QTest::addRow("reload images") << old << true << true << "\"000013.jpg\"";
        QTest::addRow("empty file fetched again")
            << QByteArray() << false << true << "\"000013.jpg\"";
        QTest::addRow("stored non-picture removed") << kHtmlError << false << false << "{}";
    }
    void reuse()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, reload);
        QFETCH(bool, fetches);
        QFETCH(QString, field);

        Env env;
        env.settings.overimg = reload;
        const QByteArray served = jpeg();
        env.net.bodies.insert(kThumb, served);
        // The old file is written under the name a default fetch of game 13 uses.
        env.home.write(u"img/000013.jpg"_s, stored);

        QCOMPARE(env.fetch(), field);
        QCOMPARE(env.net.requests.size(), fetches ? 1 : 0);
        if (field == u"{}"_s) {
            QCOMPARE(env.files(), QStringList{});
            return;
        }
        // The file holds the served JPEG after a fetch and the old bytes otherwise.
        QCOMPARE(env.home.read(u"img/000013.jpg"_s), fetches ? served : stored);
    }

    void nothingToFetch()
    {
        Env env;
        // No address for the chosen resolution.
        QCOMPARE(env.fetch(u"\"X\""_s, kImage, QString()), u"{}"_s);
        QCOMPARE(env.net.requests.size(), 0);
        // The download fails.
        QCOMPARE(env.fetch(), u"{}"_s);
        QCOMPARE(env.net.requests.size(), 1);
        // The engine gives up with an error: only this picture is lost.
        env.net.serve = [](const QString &, int) -> std::optional<QByteArray> {
            throw DownloadError(u"HTTP error 404"_s);
        };
        QCOMPARE(env.fetch(), u"{}"_s);
        QCOMPARE(env.files(), QStringList{});
    }

    // A load run writes the stored picture's path and the QR code's path.
    void loaderRun()
    {
        TempFolder home;
        Session session{home.path()};
        session.settings.price = false;
        // PathAndName writes full paths, Low fetches the thumbnail and qrcode adds a QR-code
        // bitmap for the game.
        session.settings.images = ImagesMode::PathAndName;
        session.settings.resolution = ImageResolution::Low;
        session.settings.qrcode = true;
        session.idList = {u"13"_s};
        // The game document is written under xml/ before the run; its picture addresses are
        // protocol-relative.
        home.write(u"xml/000013.xml"_s,
                   "<boardgames termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
                   "<boardgame objectid=\"13\">\n<yearpublished>1995</yearpublished>\n"
                   "<name primary=\"true\" sortindex=\"1\">Catan</name>\n"
                   "<thumbnail>//cf.geekdo-images.com/W3Bs__thumb/img/8a9=/fit-in/200x150/"
                   "filters:strip_icc()/pic2419375.jpg</thumbnail>\n"
                   "<image>//cf.geekdo-images.com/W3Bs__original/img/A2c=/0x0/"
                   "filters:format(jpeg)/pic2419375.jpg</image>\n"
                   "</boardgame>\n</boardgames>\n");
        FakeDownloader net;
        // The fake serves the thumbnail only under its https form, so the run must turn the
        // address into https to get it; the body is a palette PNG.
        const QString thumb = u"https://cf.geekdo-images.com/W3Bs__thumb/img/8a9=/fit-in/200x150/"
                              "filters:strip_icc()/pic2419375.jpg"_s;
        net.bodies.insert(thumb, encode(palette(), "PNG"));
        FakeRunControl run;
        const QString images = home.path() + u"img/"_s;
        session.settings.imagespath = images;
        // Both take the same session, run control and downloader; the loader also gets the side
        // data.
        LoaderSideData side(session, run, net);
        GameLoader loader(session, run, net, side);

        QCOMPARE(loader.run(false).status, LoadOutcome::Status::Completed);

        // One header line and one line for the game; fields are found by header name, not by
        // position.
        QCOMPARE(session.slResult.size(), 2);
        const QStringList header = SplitCommaText(session.slResult[0]);
        const QStringList line = SplitCommaText(session.slResult[1]);
        // The PNG served under a .jpg address is stored as 000013.png, with the folder in front.
        QCOMPARE(line.value(header.indexOf(u"image"_s)), images + u"000013.png"_s);
        QCOMPARE(line.value(header.indexOf(u"qrcode"_s)), images + u"qrcode000013.bmp"_s);
        // The stored PNG was converted to 8-bit RGB, as in pictureTypes.
        QCOMPARE(pngDepthAndType(home.read(u"img/000013.png"_s)), qMakePair(8, 2));
        // The QR-code bitmap exists and is not empty.
        QVERIFY(QFileInfo(images + u"qrcode000013.bmp"_s).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestGameImages)
#include "tst_gameimages.moc"
