/*
 * Tests the catalogue export. BuildCatalogueData turns result lines into compact JSON game
 * objects, plus metadata recording which columns exist. CatalogueScript wraps a JSON object in a
 * script that assigns it to a window property. RunCatalogueExport writes a folder with the page,
 * the script, the stylesheet, the data and JPEG thumbnails. The Home fixture prepares a temp
 * program folder with three image files and a four-game result that refers to them, and helpers
 * read data.js back through a JSON parser and look games up by id. The export tests also check
 * thumbnail reuse between runs, and that a refused, failed or stopped run leaves the existing
 * catalogue byte for byte.
 */
#include "common/commatext.h"
#include "consumers/catalogue.h"
#include "fakerun.h"
#include "readonlyfolder.h"
#include "settings/settings.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <chrono>
#include <filesystem>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

namespace {

// The object a data file assigns, read back as a JSON reader sees it.
QJsonObject scriptObject(const QByteArray &script)
{
    // Takes the span from the first '{' to the last '}'. This skips the leading comment line, the
    // assignment prefix and the closing ';'. Without such a span it returns an empty object.
    const qsizetype start = script.indexOf('{');
    const qsizetype end = script.lastIndexOf('}');
    if (start < 0 || end < start)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(script.mid(start, end - start + 1), &error);
    // A parse error is only logged; the partial or empty object that results makes the later
    // comparisons fail with the logged reason beside them.
    if (error.error != QJsonParseError::NoError)
        qWarning("%s", qPrintable(error.errorString()));
    return doc.object();
}

// Returns an empty object when no game has the id, so a later contains() on it is false.
QJsonObject gameById(const QJsonArray &games, qint64 id)
{
    for (const QJsonValue &g : games)
        if (g.toObject().value(u"id"_s).toInteger() == id)
            return g.toObject();
    return {};
}

// A value that is not an array gives an empty list.
QList<qint64> ids(const QJsonValue &array)
{
    QList<qint64> out;
    for (const QJsonValue &v : array.toArray())
        out.append(v.toInteger());
    return out;
}

// Encodes a one-colour image in memory in the given format. With alpha set the image uses ARGB32,
// so a transparent fill stays transparent in the PNG instead of being stored as opaque.
QByteArray picture(QSize size, QColor colour, const char *format, bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A program folder with a result of three games with pictures: a large
// JPEG, a transparent PNG and a file that is no picture.
struct Home
{
    TempFolder folder;
    Session session{folder.path()};
    Home()
    {
        // Larger than a thumbnail in both sides, so it has to be scaled. At 4:3 it is expected to
        // come out kCatalogueThumbSide wide and 240 high.
        folder.write(u"img/000013.jpg"_s, picture({1200, 900}, Qt::darkGreen, "JPEG"));
        // 200x300 already fits the thumbnail, so only its transparency is expected to change.
        folder.write(u"img/000822.png"_s, picture({200, 300}, Qt::transparent, "PNG", true));
        // Named .jpg but holding markup, so the export counts it as unreadable instead of as a
        // picture.
        folder.write(u"img/broken.jpg"_s, "<html>not a picture</html>");
        // The fourth game has "{}" in its image column; no img key is expected for it, and it
        // counts neither as a picture nor as unreadable.
        writeResult({u"13,Catan,000013.jpg"_s, u"822,Carcassonne,000822.png"_s,
                     u"30549,Pandemic,broken.jpg"_s, u"9209,\"Ticket to Ride\",{}"_s});
    }
    void writeResult(const QStringList &games)
    {
        // Header id,name,image; the lines are joined with CRLF and end with a CRLF.
        folder.write(u"result.txt"_s,
                     ("id,name,image\r\n" + games.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    }
    QString out() const { return folder.file(u"site/catalogue"_s); }
    QJsonObject data() const { return scriptObject(folder.read(u"site/catalogue/data.js"_s)); }
};

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // The games as the page reads them, each value from its column by name.
    void dataFromColumns()
    {
        CatalogueOptions options;
        // "\\13\\" separates the items of a list value. Comment and base-game items are shown
        // joined with ", " (see "nice, one"), while mechanic items become indices into meta's
        // mechs list.
        options.categorySeparator = u"\\13\\"_s;
        options.mechanicSeparator = u"\\13\\"_s;
        options.expansionSeparator = u"\\13\\"_s;
        // With these marks, game 13's player columns N, N, R, X, P give best {4} and recommended
        // {3, 4}: a best count also counts as recommended.
        options.markBest = u"X"_s; // the marks are settings
        options.markReco = u"R"_s;
        // A bare file name gets this folder in front of it. A value already beginning with '/' is
        // kept as it is, and "{}" gives an empty picture path.
        options.pictureFolder = u"/pictures/"_s;
        QStringList header = {u"id"_s,
                              u"name"_s,
                              u"designer"_s,
                              u"yearpublished"_s,
                              u"minplayers"_s,
                              u"maxplayers"_s,
                              u"playingtime"_s,
                              u"maxplaytime"_s,
                              u"averageweight"_s,
                              u"average"_s,
                              u"userrating"_s,
                              u"image"_s,
                              u"category"_s,
                              u"mechanic"_s,
                              u"comment"_s};
        // Adds the columns 1player to 5player, right after comment.
        for (int n = 1; n <= 5; ++n)
            header << QString::number(n) + u"player"_s;
        header << u"exp"_s << u"basegame"_s << u"basegame_name"_s << u"expansions"_s
               << u"st_owned"_s << u"st_wishlist"_s;
        // JoinCommaText quotes the fields, so a value holding a comma stays one field. The
        // mechanic with an internal comma depends on this.
        const auto line = [](QStringList items) { return JoinCommaText(items); };
        const QStringList lines = {
            header.join(u','),
            line({u"13"_s,
                  u"Catan &amp; Co"_s,
                  u"Klaus \\34\\K\\34\\ Teuber"_s,
                  u"1995"_s,
                  u"3"_s,
                  u"4"_s,
                  u"0"_s,
                  u"120"_s,
                  u"2.3187"_s,
                  u"7.1"_s,
                  u"8"_s,
                  u"000013.jpg"_s,
                  u"Economic\\13\\Negotiation"_s,
                  u"Worker Placement, Different Worker Types\\13\\Trading"_s,
                  u"nice\\13\\one"_s,
                  u"N"_s,
                  u"N"_s,
                  u"R"_s,
                  u"X"_s,
                  u"P"_s,
                  u"N"_s,
                  u"0"_s,
                  u""_s,
                  u"325"_s,
                  u"1"_s,
                  u"0"_s}),
            // An expansion of 13, tied from both sides and listed once.
            line({u"325"_s,
                  u"Seafarers"_s,
                  u""_s,
                  u"1997"_s,
                  u"3"_s,
                  u"4"_s,
                  u"60"_s,
                  u"60"_s,
                  u"0"_s,
                  u"0"_s,
                  u""_s,
                  u"{}"_s,
                  u"Expansion for Base-game"_s,
                  u""_s,
                  u""_s,
                  u"N"_s,
                  u"N"_s,
                  u"X"_s,
                  u"R"_s,
                  u"N"_s,
                  u"Y"_s,
                  u"13"_s,
                  u"Catan"_s,
                  u""_s,
                  u"0"_s,
                  u"1"_s}),
            // An expansion whose base game is not in the catalogue.
            line({u"926"_s,
                  u"Cities"_s,
                  u""_s,
                  u"2000"_s,
                  u"3"_s,
                  u"4"_s,
                  u"0"_s,
                  u"0"_s,
                  u"0"_s,
                  u"0"_s,
                  u""_s,
                  u"/elsewhere/c.jpg"_s,
                  u""_s,
                  u""_s,
                  u""_s,
                  u"N"_s,
                  u"N"_s,
                  u"N"_s,
                  u"N"_s,
                  u"N"_s,
                  u"Y"_s,
                  u"2\\13\\3"_s,
                  u"Othello\\13\\Go"_s,
                  u""_s,
                  u"0"_s,
                  u"0"_s}),
            u"13,Catan again"_s, // the same game twice: the first stays
            u"abc,No number"_s,
        };
        const CatalogueData data = BuildCatalogueData(lines, options);
        // The duplicate id 13 and the non-numeric id "abc" are both skipped, so 5 data lines give
        // 3 games and skipped = 2.
        QCOMPARE(data.games.size(), 3);
        QCOMPARE(data.skipped, 2);
        const QJsonObject cols = data.meta.value(u"cols"_s).toObject();
        for (const char *present :
             {"marks", "time", "weight", "category", "owned", "wishlist", "rating", "myrating"})
            QVERIFY2(cols.value(QLatin1String(present)).toBool(), present);
        // No publisher or plays column appears in the header, so both filters are flagged off.
        for (const char *absent : {"publisher", "plays"})
            QVERIFY2(!cols.value(QLatin1String(absent)).toBool(), absent);

        const QJsonObject catan = data.games.at(0);
        // "&amp;" is decoded to "&", and "\\34\\" to a double quote.
        QCOMPARE(catan.value(u"n"_s).toString(), u"Catan & Co"_s);
        QCOMPARE(catan.value(u"d"_s).toString(), u"Klaus \"K\" Teuber"_s);
        QCOMPARE(catan.value(u"c"_s).toString(), u"nice, one"_s);
        // playingtime "0" counts as unknown, so the longest time, maxplaytime 120, is used
        // instead.
        QCOMPARE(catan.value(u"t"_s).toInteger(), 120); // no playing time: the longest
        // The averageweight 2.3187 is rounded to two decimals.
        QCOMPARE(catan.value(u"w"_s).toDouble(), 2.32);
        QCOMPARE(ids(catan.value(u"b"_s)), QList<qint64>{4});
        QCOMPARE(ids(catan.value(u"rc"_s)), (QList<qint64>{3, 4}));
        // Expansion 325 is named both in game 13's expansions column and in game 325's basegame
        // column, yet appears only once.
        QCOMPARE(ids(catan.value(u"xs"_s)), QList<qint64>{325});
        // own and wish come from st_owned and st_wishlist; a "0" leaves the key out entirely.
        QCOMPARE(catan.value(u"own"_s).toInt(), 1);
        QVERIFY(!catan.contains(u"wish"_s));
        QCOMPARE(data.pictures.at(0), u"/pictures/000013.jpg"_s);
        // A mechanic's own comma stays inside its name.
        const QJsonArray mechs = data.meta.value(u"mechs"_s).toArray();
        QStringList catanMechs;
        for (const QJsonValue &i : catan.value(u"me"_s).toArray())
            catanMechs << mechs.at(i.toInt()).toString();
        QCOMPARE(catanMechs,
                 (QStringList{u"Worker Placement, Different Worker Types"_s, u"Trading"_s}));

        const QJsonObject seafarers = data.games.at(1);
        QCOMPARE(seafarers.value(u"x"_s).toInt(), 1);
        // An averageweight of "0" means unknown, so the key is omitted; an empty userrating
        // likewise leaves out ur.
        QVERIFY(!seafarers.contains(u"w"_s)); // "0" is not known, not zero
        QVERIFY(!seafarers.contains(u"ur"_s));
        QCOMPARE(seafarers.value(u"wish"_s).toInt(), 1);
        // An image column of "{}" gives an empty picture path, not the folder prefix alone.
        QCOMPARE(data.pictures.at(1), QString());

        const QJsonObject cities = data.games.at(2);
        // The base games 2 and 3 are not in the catalogue, so their names are shown joined, and
        // game 926 gets no xs because its expansions column is empty.
        QCOMPARE(cities.value(u"bn"_s).toString(), u"Othello, Go"_s);
        QVERIFY(!cities.contains(u"xs"_s));
        QCOMPARE(data.pictures.at(2), u"/elsewhere/c.jpg"_s);
    }

    // A result of the few columns every result has shows its games; every
    // filter that would need another column is flagged away.
    void missingColumns()
    {
        const CatalogueData data = BuildCatalogueData({u"id,name"_s, u"1,Go"_s}, {});
        QCOMPARE(data.games.size(), 1);
        const QJsonObject cols = data.meta.value(u"cols"_s).toObject();
        // With only id and name present, name is the only column flagged true; every other filter
        // is off.
        for (auto it = cols.begin(); it != cols.end(); ++it)
            QCOMPARE(it.value().toBool(), it.key() == u"name"_s);
        // A game carries only the keys its columns supply: here id and n.
        QCOMPARE(data.games.first(), (QJsonObject{{u"id"_s, 1}, {u"n"_s, u"Go"_s}}));
        // Without an id column there is nothing to show.
        QVERIFY(BuildCatalogueData({u"name"_s, u"Go"_s}, {}).games.isEmpty());
    }

    // No value can close the script it is in, start markup, or break the
    // line the script is on; every value reads back as it was.
    void scriptCannotEndItself()
    {
        const QString hostile = u"<img src=x onerror=alert(1)>&\"'</script><!--"_s + QChar(0x2028) +
                                u"line"_s + QChar(0x2029) + u"\\u003c"_s;
        const QByteArray script =
            CatalogueScript(QJsonObject{{u"games"_s, QJsonArray{QJsonObject{{u"n"_s, hostile}}}}});
        // None of these may appear raw anywhere in the script; each must be written as a JSON
        // escape, which a JSON reader turns back into the same character.
        for (const char *bad : {"<", ">", "\xE2\x80\xA8", "\xE2\x80\xA9", "&"})
            QVERIFY2(!script.contains(bad), bad);
        QVERIFY(script.startsWith("// "));
        QVERIFY(script.contains("\nwindow.TABULON_CATALOGUE = {"));
        QVERIFY(script.endsWith("};\n"));
        const QJsonObject back = scriptObject(script);
        QCOMPARE(back.value(u"games"_s).toArray().first().toObject().value(u"n"_s).toString(),
                 hostile);
    }

    // The folder: the page, the data and the thumbnails, each picture
    // reduced to fit the thumbnail's side and flattened to a JPEG.
    void writesFolder()
    {
        Home home;
        FakeRunControl run;
        // On failure the collected messages become the failure text.
        const CatalogueOutcome outcome = RunCatalogueExport(home.session, run, home.out());
        QVERIFY2(outcome.ok, qPrintable(run.messages.join(u'\n')));
        // outcome.folder is the cleaned target path, and outcome.page is index.html inside it.
        QCOMPARE(outcome.folder, QDir::cleanPath(home.out()));
        QCOMPARE(outcome.page, home.out() + u"/index.html"_s);
        // Four games; two readable pictures; one unreadable file; and the "{}" game counted in
        // neither group; nothing to reuse on a first run.
        QCOMPARE(outcome.games, 4);
        QCOMPARE(outcome.pictures, 2);
        QCOMPARE(outcome.unreadable, 1);
        QCOMPARE(outcome.reused, 0);
        // Each written file must be larger than 100 bytes, not just exist.
        for (const char *file : {"index.html", "catalogue.js", "catalogue.css", "data.js"})
            QVERIFY2(QFile(home.out() + u'/' + QLatin1String(file)).size() > 100, file);
        QVERIFY(home.folder.read(u"site/catalogue/index.html"_s).contains("catalogue.js"));

        const QJsonArray games = home.data().value(u"games"_s).toArray();
        QCOMPARE(games.size(), 4);
        const QString big = gameById(games, 13).value(u"img"_s).toString();
        const QString png = gameById(games, 822).value(u"img"_s).toString();
        QVERIFY(!gameById(games, 30549).contains(u"img"_s));
        QVERIFY(!gameById(games, 9209).contains(u"img"_s));
        QVERIFY(big.startsWith(u"pics/"_s) && big.endsWith(u".jpg"_s));
        // The thumbnail name in the data is the one CatalogueThumbName derives from the source
        // picture's path.
        QCOMPARE(big, CatalogueThumbName(home.folder.file(u"img/000013.jpg"_s)));
        QImageReader bigThumb(home.out() + u'/' + big);
        QCOMPARE(bigThumb.format(), QByteArray("jpeg"));
        QCOMPARE(bigThumb.size(), QSize(kCatalogueThumbSide, 240));
        // A small picture keeps its size; its transparency becomes white.
        const QImage pngThumb(home.out() + u'/' + png);
        QCOMPARE(pngThumb.size(), QSize(200, 300));
        // A transparent pixel is flattened onto white, so its gray level is near 255.
        QVERIFY(qGray(pngThumb.pixel(100, 150)) > 240);
        // QDir::count includes "." and "..", hence the minus 2: exactly two thumbnails.
        QCOMPARE(QDir(home.out() + u"/pics"_s).count() - 2, 2u);
        // Nothing is left beside the folder.
        QCOMPARE(QDir(home.folder.file(u"site"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"catalogue"_s});
    }

    // A second catalogue over the first takes over the thumbnails whose
    // picture is unchanged and makes the others anew; the old ones go.
    void reusesUnchangedThumbnails()
    {
        Home home;
        FakeRunControl run;
        QVERIFY(RunCatalogueExport(home.session, run, home.out()).ok);
        const QString oldThumb =
            gameById(home.data().value(u"games"_s).toArray(), 822).value(u"img"_s).toString();
        CatalogueOutcome again = RunCatalogueExport(home.session, run, home.out());
        QVERIFY(again.ok);
        // Both pictures are unchanged since the first run, so both thumbnails are taken over.
        QCOMPARE(again.reused, 2);

        // Rewriting the PNG changes the picture. Its thumbnail gets a new name, and the old one is
        // removed, so pics still holds two files.
        home.folder.write(u"img/000822.png"_s, picture({100, 100}, Qt::red, "PNG"));
        again = RunCatalogueExport(home.session, run, home.out());
        QVERIFY(again.ok);
        QCOMPARE(again.pictures, 2);
        QCOMPARE(again.reused, 1);
        const QString newThumb =
            gameById(home.data().value(u"games"_s).toArray(), 822).value(u"img"_s).toString();
        QVERIFY(newThumb != oldThumb);
        // A 100x100 picture fits the thumbnail and keeps its size.
        QCOMPARE(QImage(home.out() + u'/' + newThumb).size(), QSize(100, 100));
        QVERIFY(!QFile::exists(home.out() + u'/' + oldThumb));
        QCOMPARE(QDir(home.out() + u"/pics"_s).count() - 2, 2u);
    }

    // The catalogue never lands on a folder of other files, and a failed or
    // stopped export leaves the catalogue that was there as it was.
    void keepsWhatIsThere()
    {
        Home home;
        FakeRunControl run;
        // A file the catalogue did not write, inside the target, makes the export refuse before
        // anything is written.
        home.folder.write(u"site/catalogue/notes.txt"_s, "mine");
        QVERIFY(!RunCatalogueExport(home.session, run, home.out()).ok);
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(run.messages.first().contains(u"holds other files"_s),
                 qPrintable(run.messages.first()));
        QCOMPARE(home.folder.read(u"site/catalogue/notes.txt"_s), QByteArray("mine"));
        QVERIFY(!QFile::exists(home.out() + u"/index.html"_s));
        // With the foreign file gone, the folder is empty and the next export may use it.
        QFile::remove(home.out() + u"/notes.txt"_s);

        QVERIFY(RunCatalogueExport(home.session, run, home.out()).ok);
        // filesBelow maps each file below the folder to its bytes, so comparing two snapshots
        // shows any change at all.
        const QMap<QString, QByteArray> before = filesBelow(home.out());
        // A new result means a finished run would change data.js; an unchanged snapshot therefore
        // shows that nothing was replaced.
        home.writeResult({u"1,Go,000013.jpg"_s, u"2,Chess,000822.png"_s});

        // Stopped on the way.
        FakeRunControl stopping;
        stopping.setInProgress(true);
        // Stop is requested at the first processEvents call. A stopped run reports no message.
        stopping.stopAtProcessEvents = 1;
        QVERIFY(!RunCatalogueExport(home.session, stopping, home.out()).ok);
        QVERIFY(stopping.messages.isEmpty());
        QCOMPARE(filesBelow(home.out()), before);

        // A parent folder that takes no new entries.
        {
            ReadOnlyFolder guard(home.folder.file(u"site"_s));
            // Checked only where the guard actually took effect; elsewhere the folder still
            // accepts new entries.
            if (guard.effective()) {
                run.messages.clear();
                QVERIFY(!RunCatalogueExport(home.session, run, home.out()).ok);
                QCOMPARE(run.messages.size(), 1);
                QVERIFY2(run.messages.first().startsWith(u"The catalogue could not be written"_s),
                         qPrintable(run.messages.first()));
                QCOMPARE(filesBelow(home.out()), before);
            }
        }
        QCOMPARE(QDir(home.folder.file(u"site"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"catalogue"_s});

        // The work folder of a run that was killed goes with the next run.
        home.folder.write(u"site/.catalogue-new-Ab12Cd/catalogue/data.js"_s, "half");
        std::filesystem::last_write_time(
            home.folder.file(u"site/.catalogue-new-Ab12Cd"_s).toStdString(),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        QVERIFY(RunCatalogueExport(home.session, run, home.out()).ok);
        QCOMPARE(QDir(home.folder.file(u"site"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"catalogue"_s});

        // A file in the folder's place, and no result at all.
        run.messages.clear();
        // A plain file as the target, then a missing result file: the two failures leave two
        // messages, in that order.
        home.folder.write(u"file"_s, "x");
        QVERIFY(!RunCatalogueExport(home.session, run, home.folder.file(u"file"_s)).ok);
        home.session.settings.result = u"gone.txt"_s;
        QVERIFY(!RunCatalogueExport(home.session, run, home.out()).ok);
        QCOMPARE(run.messages.size(), 2);
        QVERIFY(run.messages.first().endsWith(u"is a file, not a folder"_s));
        QCOMPARE(run.messages.last(), u"Result file not found"_s);
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
