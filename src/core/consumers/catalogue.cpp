/*
 * Exports the result file as a static web catalogue: a folder with a fixed page, its script and
 * style, a data.js holding every game, and a pics folder of JPEG thumbnails. BuildCatalogueData
 * turns the result's header and lines into one compact JSON object per game, a shared sorted list
 * of categories and mechanics, and the links from base games to their expansions.
 * RunCatalogueExport then checks the target folder, builds the whole catalogue in a hidden work
 * folder beside it, makes the thumbnails on several threads and reuses any an earlier catalogue
 * already has. Only after every file is written does it swap the new folder into place, so a
 * stopped or failed run leaves the old catalogue untouched.
 */
#include "consumers/catalogue.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/leftovers.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <stdio.h>
#endif

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The page's own files, the same in every catalogue; data.js is written
// beside them.
const QStringList kPageFiles = {u"index.html"_s, u"catalogue.js"_s, u"catalogue.css"_s};
const QString kDataFile = u"data.js"_s;
const QString kPictureFolder = u"pics"_s;
// Part of every thumbnail's key: a change to how thumbnails are made gives
// every picture a new one.
constexpr int kThumbVersion = 1;
// JPEG quality passed to QImage::save for every thumbnail made here.
constexpr int kThumbQuality = 82;
// Highest player count that has a mark column, "1player" up to "20player".
constexpr int kMaxPlayers = 20;

// A result value as text: the file's codes turned back, named entities
// decoded, blanks around it dropped.
QString cellText(QStringView raw)
{
    QString text = raw.trimmed().toString();
    // Codes begin with a backslash and entities with "&", so text without them skips those passes.
    if (text.contains(u'\\'))
        UnescapeCodesInPlace(text);
    if (text.contains(u'&'))
        text = DecodeNamedEntities(text);
    // Trimmed again because decoding can leave blanks at either end.
    return text.trimmed();
}

// A list value split at its separator as the loader wrote it, each item as text.
QStringList cellList(const QString &raw, const QString &separator)
{
    QStringList out;
    // With no separator the whole value is one item.
    const QStringList parts = separator.isEmpty() ? QStringList{raw} : SplitByText(raw, separator);
    for (const QString &part : parts) {
        const QString item = cellText(part);
        // Empty items are dropped, and a repeated item is kept only once, at its first place.
        if (!item.isEmpty() && !out.contains(item))
            out.append(item);
    }
    return out;
}

QList<qint64> idList(const QString &raw, const QString &separator)
{
    QList<qint64> out;
    for (const QString &item : cellList(raw, separator)) {
        bool ok = false;
        const qint64 id = item.toLongLong(&ok);
        // Items that are not numbers, or are zero or negative, are dropped along with repeats.
        if (ok && id > 0 && !out.contains(id))
            out.append(id);
    }
    return out;
}

// The result's columns by name, as the games table finds them (case ignored,
// the first of a name).
class Columns
{
public:
    explicit Columns(const QStringList &header) : m_header(header) {}
    int operator()(QStringView name) const
    {
        // A linear scan, so the first column of a name wins; -1 means the result has no such
        // column.
        for (qsizetype i = 0; i < m_header.size(); ++i)
            if (m_header.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

private:
    QStringList m_header;
};

// Writers of one game's values; an empty or unknown value is left out, so
// the page tells "not known" from zero by the key being absent.
struct GameWriter
{
    // Both are references: a GameWriter must not outlive the line's values or the game object it
    // fills.
    const QStringList &values;
    QJsonObject &game;

    // A missing column (-1) or a line shorter than the header both give an empty value.
    QString raw(int column) const { return column < 0 ? QString() : values.value(column); }
    void text(const char *key, int column) const
    {
        const QString value = cellText(raw(column));
        if (!value.isEmpty())
            game.insert(QLatin1String(key), value);
    }
    std::optional<double> number(int column) const
    {
        // Only a positive number counts, so a year, weight or price of 0 is left out just like a
        // blank one.
        const std::optional<double> value = PointNumber(raw(column).trimmed());
        if (value && *value > 0)
            return value;
        return std::nullopt;
    }
    void integer(const char *key, int column) const
    {
        if (const auto value = number(column))
            game.insert(QLatin1String(key), qint64(std::llround(*value)));
    }
    void decimal(const char *key, int column, double scale = 100) const
    {
        if (const auto value = number(column))
            game.insert(QLatin1String(key), std::round(*value * scale) / scale);
    }
    // Only the exact text "1" sets a flag; "0", "Y" or a blank do not.
    bool flag(int column) const { return raw(column).trimmed() == u"1"_s; }
};

QJsonArray sortedNames(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        // Case is ignored first and exact order breaks ties, so "ABC" and "abc" always land in the
        // same order.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return QJsonArray::fromStringList(list);
}

QJsonArray indexesOf(const QStringList &items, const QHash<QString, int> &index)
{
    QJsonArray out;
    for (const QString &item : items)
        out.append(index.value(item));
    return out;
}

// --- thumbnails -----------------------------------------------------------------

struct ThumbJob
{
    QString source;
    QString name; // "pics/<key>.jpg"; empty when the source is missing
    // ok means a thumbnail file now exists in the staging folder; reused means it came from the
    // earlier catalogue.
    bool ok = false;
    bool reused = false;
};

// The picture reduced to fit the thumbnail's side, on white where it is
// transparent, as a JPEG. A JPEG that fits already (the site's small
// pictures) is copied as it is; a large one is decoded straight to the
// thumbnail's size, which lets the decoder skip most of its work.
bool makeThumb(const QString &source, const QString &target)
{
    QImageReader reader(source);
    // Applies the picture's stored orientation, so a rotated photo is read upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const QSize bound(kCatalogueThumbSide, kCatalogueThumbSide);
    const bool fits =
        size.isValid() && size.width() <= bound.width() && size.height() <= bound.height();
    // A file is copied only when it needs no rotation; otherwise the copy would differ from what
    // decoding shows.
    if (fits && reader.format() == "jpeg" &&
        reader.transformation() == QImageIOHandler::TransformationNone)
        return QFile::copy(source, target);
    if (size.isValid() && !fits)
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Covers a decoder that ignores the scaled size and a file whose size could not be read in
    // advance.
    if (image.width() > bound.width() || image.height() > bound.height())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG keeps no transparency, so the image is painted onto white first and its transparent
    // parts turn white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    return image.save(target, "JPEG", kThumbQuality);
}

// A thumbnail of the catalogue being replaced, taken over as it is: linked
// where the system can, else copied.
bool takeOver(const QString &from, const QString &to)
{
    // A missing or empty old file reads as size 0 and is made anew.
    if (QFileInfo(from).size() <= 0)
        return false;
#ifdef Q_OS_UNIX
    // A hard link shares the file without copying; if it fails, for example across file systems,
    // the file is copied.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    return QFile::copy(from, to);
}

// Runs the jobs on a thread per core while the calling thread keeps the
// front end live and watches for Stop. False when stopped.
bool makeThumbs(QList<ThumbJob> &jobs, const QString &staging, const QString &previous,
                RunControl &run)
{
    // Shared by all workers: stop ends them early, next hands out job numbers, done counts
    // finished jobs.
    std::atomic<bool> stop = false;
    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    const int total = int(jobs.size());
    const auto work = [&] {
        // next++ is atomic, so each job number goes to exactly one worker.
        for (int i = next++; i < total && !stop.load(std::memory_order_relaxed); i = next++) {
            ThumbJob &job = jobs[i];
            if (!job.name.isEmpty()) {
                const QString target = staging + u'/' + job.name;
                // The name holds the source's path, size, time and the thumbnail's side and
                // version, so an old file with the same name was made from the same picture.
                job.reused = !previous.isEmpty() && takeOver(previous + u'/' + job.name, target);
                job.ok = job.reused || makeThumb(job.source, target);
            }
            // Counted for jobs without a source too, so the watching loop ends when every job is
            // handled.
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // At least one thread and never more than there are jobs; with no jobs the single thread finds
    // nothing and ends at once.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(1, total));
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    // A Stop can only be noticed if a run was in progress when the work began.
    const bool watching = run.inProgress();
    // Polls about every 5 ms, keeping progress and the front end moving while the workers run.
    while (done.load(std::memory_order_relaxed) < total && !stop) {
        run.setProgress(done.load(std::memory_order_relaxed), total);
        run.processEvents();
        if (watching && !run.inProgress())
            stop = true;
        else
            QThread::msleep(5);
    }
    // The workers use this function's locals, so all must end before it returns, stopped or not.
    for (std::thread &worker : workers)
        worker.join();
    run.setProgress(total, total);
    return !stop;
}

QString pageResource(const QString &name)
{
    // Path inside the program's built-in resources.
    return u":/catalogue/"_s + name;
}

// Puts the finished folder where the old one was, if any, and the old one
// where the new one was, to go with the work folder: in one step where the
// system can swap two names, else by two renames, the second undone when
// it fails.
bool putInPlace(const QString &built, const QString &folder, const QString &work, QString *error)
{
    QDir root;
    // With nothing at the place, one rename suffices and there is no old folder to keep.
    if (!QFileInfo::exists(folder)) {
        if (root.rename(built, folder))
            return true;
        *error = u"the new folder cannot be put in its place"_s;
        return false;
    }
#ifdef Q_OS_LINUX
    // Swaps both names in one step, so there is never a moment without a catalogue; the old one
    // ends up in the work folder.
    if (::renameat2(AT_FDCWD, QFile::encodeName(built).constData(), AT_FDCWD,
                    QFile::encodeName(folder).constData(), RENAME_EXCHANGE) == 0)
        return true;
#endif
    // Kept inside the work folder, so it is removed with it.
    const QString aside = work + u"/old"_s;
    if (!root.rename(folder, aside)) {
        *error = u"the folder that is there cannot be moved aside"_s;
        return false;
    }
    if (!root.rename(built, folder)) {
        // Puts the old catalogue back where it was before reporting the failure.
        root.rename(aside, folder);
        *error = u"the new folder cannot be put in its place"_s;
        return false;
    }
    return true;
}

} // namespace

CatalogueOptions CatalogueOptions::fromSettings(const Settings &settings)
{
    CatalogueOptions options;
    options.categorySeparator = settings.sepa_category;
    options.mechanicSeparator = settings.sepa_mechanic;
    options.expansionSeparator = settings.sepa_expansion;
    options.markBest = settings.tagplay_best.trimmed();
    options.markReco = settings.tagplay_reco.trimmed();
    const QString page = settings.bgggame.trimmed();
    // Only an http or https address is kept as the game page; anything else leaves it empty.
    if (page.startsWith(u"https://"_s, Qt::CaseInsensitive) ||
        page.startsWith(u"http://"_s, Qt::CaseInsensitive))
        options.gamePage = page;
    options.pictureFolder = settings.dataFolder(settings.imagespath);
    return options;
}

CatalogueData BuildCatalogueData(const QStringList &resultLines, const CatalogueOptions &options)
{
    CatalogueData data;
    // The first line is the header; with no lines every column is missing (-1).
    const QStringList header =
        resultLines.isEmpty() ? QStringList() : SplitCommaText(resultLines.first());
    const Columns column(header);
    const int cId = column(u"id");
    const int cName = column(u"name");
    const int cDesigner = column(u"designer");
    const int cPublisher = column(u"publisher");
    const int cYear = column(u"yearpublished");
    const int cMin = column(u"minplayers");
    const int cMax = column(u"maxplayers");
    const int cTime = column(u"playingtime");
    const int cMinTime = column(u"minplaytime");
    const int cMaxTime = column(u"maxplaytime");
    const int cAge = column(u"age");
    const int cWeight = column(u"averageweight");
    const int cRating = column(u"average");
    const int cRank = column(u"rank");
    const int cUserRating = column(u"userrating");
    const int cPlays = column(u"numplays");
    const int cComment = column(u"comment");
    const int cCategory = column(u"category");
    const int cMechanic = column(u"mechanic");
    const int cImage = column(u"image");
    const int cExp = column(u"exp");
    const int cBase = column(u"basegame");
    const int cBaseName = column(u"basegame_name");
    const int cExpansions = column(u"expansions");
    const int cPrice = column(u"price");
    const int cOwned = column(u"st_owned");
    const int cWish = column(u"st_wishlist");
    QList<int> cMarks;
    bool anyMark = false;
    for (int n = 1; n <= kMaxPlayers; ++n) {
        cMarks.append(column(QString(QString::number(n) + u"player"_s)));
        anyMark = anyMark || cMarks.last() >= 0;
    }

    QJsonObject cols;
    // Tells the page which columns the result has, so it can hide what it cannot show.
    const auto has = [&cols](const char *key, bool present) {
        cols.insert(QLatin1String(key), present);
    };
    has("name", cName >= 0);
    has("designer", cDesigner >= 0);
    has("publisher", cPublisher >= 0);
    has("year", cYear >= 0);
    has("players", cMin >= 0 || cMax >= 0);
    has("marks", anyMark);
    has("time", cTime >= 0 || cMinTime >= 0 || cMaxTime >= 0);
    has("weight", cWeight >= 0);
    has("rating", cRating >= 0);
    has("myrating", cUserRating >= 0);
    has("plays", cPlays >= 0);
    has("category", cCategory >= 0);
    has("mechanic", cMechanic >= 0);
    has("owned", cOwned >= 0);
    has("wishlist", cWish >= 0);
    has("picture", cImage >= 0);

    // Every game first; the lists of names and the expansions' places
    // need them all.
    struct Relations
    {
        bool expansion = false;
        QList<qint64> bases;
        QList<qint64> expansions;
    };
    QList<Relations> relations;
    QList<QStringList> categories;
    QList<QStringList> mechanics;
    QHash<qint64, int> indexOf;
    QSet<QString> allCategories;
    QSet<QString> allMechanics;
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < resultLines.size(); ++i) {
        const QStringList values = SplitCommaText(resultLines.at(i));
        bool ok = false;
        const qint64 id = cId < 0 ? 0 : values.value(cId).trimmed().toLongLong(&ok);
        // A line without a positive id, or repeating an id seen earlier, is counted and skipped;
        // with no id column every line is.
        if (!ok || id <= 0 || indexOf.contains(id)) {
            ++data.skipped;
            continue;
        }
        QJsonObject game;
        const GameWriter put{values, game};
        game.insert(u"id"_s, id);
        put.text("n", cName);
        put.text("d", cDesigner);
        put.text("p", cPublisher);
        put.integer("y", cYear);
        put.integer("mi", cMin);
        put.integer("ma", cMax);
        // The playing time; a game that gives only its range shows its longest.
        put.integer("t", cTime);
        if (!game.contains(u"t"_s))
            put.integer("t", cMaxTime);
        if (!game.contains(u"t"_s))
            put.integer("t", cMinTime);
        put.integer("ag", cAge);
        put.decimal("w", cWeight);
        put.decimal("r", cRating);
        put.integer("rk", cRank);
        put.decimal("ur", cUserRating);
        put.integer("pl", cPlays);
        put.text("c", cComment);
        put.decimal("pr", cPrice);
        if (put.flag(cOwned))
            game.insert(u"own"_s, 1);
        if (put.flag(cWish))
            game.insert(u"wish"_s, 1);
        QJsonArray best;
        QJsonArray reco;
        for (int n = 1; n <= kMaxPlayers; ++n) {
            const QString mark = put.raw(cMarks.at(n - 1)).trimmed();
            if (mark.isEmpty())
                continue;
            // A best mark also counts as recommended: best at 3 and recommended at 4 give "b" [3]
            // and "rc" [3,4].
            const bool isBest = mark == options.markBest;
            if (isBest)
                best.append(n);
            if (isBest || mark == options.markReco)
                reco.append(n);
        }
        if (!best.isEmpty())
            game.insert(u"b"_s, best);
        if (!reco.isEmpty())
            game.insert(u"rc"_s, reco);

        Relations rel;
        rel.bases = idList(put.raw(cBase), options.expansionSeparator);
        rel.expansions = idList(put.raw(cExpansions), options.expansionSeparator);
        // An "exp" column decides when present; without one, a game naming base games is an
        // expansion.
        rel.expansion = cExp >= 0 ? put.raw(cExp).trimmed() == u"Y"_s : !rel.bases.isEmpty();
        if (rel.expansion) {
            game.insert(u"x"_s, 1);
            const QStringList names = cellList(put.raw(cBaseName), options.expansionSeparator);
            if (!names.isEmpty())
                game.insert(u"bn"_s, names.join(u", "_s));
        }
        categories.append(cellList(put.raw(cCategory), options.categorySeparator));
        mechanics.append(cellList(put.raw(cMechanic), options.mechanicSeparator));
        for (const QString &c : categories.last())
            allCategories.insert(c);
        for (const QString &m : mechanics.last())
            allMechanics.insert(m);

        QString picture = cellText(put.raw(cImage));
        // The text "{}" counts as no picture.
        if (picture == u"{}"_s)
            picture.clear();
        // A relative picture path is read in the picture folder.
        if (!picture.isEmpty() && !QDir::isAbsolutePath(picture) &&
            !options.pictureFolder.isEmpty())
            picture = QDir(options.pictureFolder).filePath(picture);

        // games, pictures, relations, categories and mechanics all grow together here, so index i
        // names the same game in each.
        indexOf.insert(id, int(data.games.size()));
        data.games.append(game);
        data.pictures.append(picture);
        relations.append(rel);
    }

    // Lists of names once, the games naming them by position.
    const QJsonArray catNames = sortedNames(allCategories);
    const QJsonArray mechNames = sortedNames(allMechanics);
    QHash<QString, int> catIndex;
    QHash<QString, int> mechIndex;
    for (int i = 0; i < catNames.size(); ++i)
        catIndex.insert(catNames.at(i).toString(), i);
    for (int i = 0; i < mechNames.size(); ++i)
        mechIndex.insert(mechNames.at(i).toString(), i);

    // An expansion goes under each of its base games that the catalogue
    // holds, from either side of the link. Only a game that is no expansion
    // takes others under it, so no game ends up under itself.
    QList<QList<qint64>> under(data.games.size());
    const auto link = [&](int base, int expansion) {
        // Links an expansion to a base game only; one of two games that are both expansions or
        // both base games is never put under the other.
        if (base == expansion || relations.at(base).expansion || !relations.at(expansion).expansion)
            return;
        const qint64 id = data.games.at(expansion).value(u"id"_s).toInteger();
        // A link named from both sides is added once.
        if (!under[base].contains(id))
            under[base].append(id);
    };
    for (int i = 0; i < data.games.size(); ++i) {
        for (const qint64 base : relations.at(i).bases)
            if (const auto at = indexOf.constFind(base); at != indexOf.constEnd())
                link(*at, i);
        for (const qint64 expansion : relations.at(i).expansions)
            if (const auto at = indexOf.constFind(expansion); at != indexOf.constEnd())
                link(i, *at);
    }
    for (int i = 0; i < data.games.size(); ++i) {
        QJsonObject &game = data.games[i];
        if (!categories.at(i).isEmpty())
            game.insert(u"ca"_s, indexesOf(categories.at(i), catIndex));
        if (!mechanics.at(i).isEmpty())
            game.insert(u"me"_s, indexesOf(mechanics.at(i), mechIndex));
        if (!under.at(i).isEmpty()) {
            QJsonArray xs;
            for (const qint64 id : under.at(i))
                xs.append(id);
            game.insert(u"xs"_s, xs);
        }
    }

    // Meta holds everything but the games, which are added once the thumbnails are known.
    data.meta.insert(u"version"_s, 1);
    data.meta.insert(u"written"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    data.meta.insert(u"page"_s, options.gamePage);
    data.meta.insert(u"cols"_s, cols);
    data.meta.insert(u"cats"_s, catNames);
    data.meta.insert(u"mechs"_s, mechNames);
    return data;
}

QByteArray CatalogueScript(const QJsonObject &data)
{
    const QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    // In compact JSON these characters occur only inside strings, where a
    // \u escape reads the same.
    QByteArray escaped;
    // Room for some escapes, saving most regrowth while copying.
    escaped.reserve(json.size() + json.size() / 16);
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        // Escaping "<", ">" and "&" keeps text such as "</script>" from ending the script inside
        // an HTML page.
        if (c == '<')
            escaped += "\\u003c";
        else if (c == '>')
            escaped += "\\u003e";
        else if (c == '&')
            escaped += "\\u0026";
        else if (c == '\xE2' && i + 2 < json.size() && json.at(i + 1) == '\x80' &&
                 (json.at(i + 2) == '\xA8' || json.at(i + 2) == '\xA9')) {
            escaped += json.at(i + 2) == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            escaped += c;
        }
    }
    // data.js sets a global variable, so the page reads it with a plain script tag.
    return "// The games of the catalogue, written by Tabulon.\n"
           "window.TABULON_CATALOGUE = " +
           escaped + ";\n";
}

QString CatalogueThumbName(const QString &source)
{
    const QFileInfo info(source);
    if (source.isEmpty() || !info.isFile())
        return QString();
    // Any change to the picture's path, size or time, or to the thumbnail's side or version, gives
    // a new name.
    const QString key = info.absoluteFilePath() + u'\n' + QString::number(info.size()) + u'\n' +
                        QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n' +
                        QString::number(kCatalogueThumbSide) + u'/' +
                        QString::number(kThumbVersion);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    // The first 20 hex digits (80 bits) of the SHA-1 hash.
    return kPictureFolder + u'/' + QString::fromLatin1(hash.toHex().left(20)) + u".jpg"_s;
}

bool CatalogueFolderUsable(const QString &folder, QString *why)
{
    const QFileInfo info(folder);
    QString reason;
    // A folder that does not exist yet is usable; it is made later.
    if (!info.exists())
        return true;
    if (!info.isDir()) {
        reason = u"<"_s + folder + u"> is a file, not a folder"_s;
    } else {
        const QDir dir(folder);
        const bool empty =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
        // An earlier catalogue is known by its index.html and catalogue.js.
        const bool earlier = dir.exists(u"index.html"_s) && dir.exists(u"catalogue.js"_s);
        if (empty || earlier)
            return true;
        reason = u"The folder <"_s + folder +
                 u"> holds other files; the catalogue goes into an empty folder or over an "
                 u"earlier catalogue"_s;
    }
    if (why)
        *why = reason;
    return false;
}

QString DefaultCatalogueFolder(const Session &session)
{
    const QString result = session.settings.dataPath(session.settings.result);
    const QString base =
        result.isEmpty() ? session.programFolder : QFileInfo(result).absolutePath();
    return QDir(base).filePath(u"catalogue"_s);
}

CatalogueOutcome RunCatalogueExport(Session &session, RunControl &run, const QString &folder)
{
    CatalogueOutcome outcome;
    const QString resultFile = session.settings.dataPath(session.settings.result);
    if (resultFile.isEmpty() || !QFileInfo(resultFile).isFile()) {
        run.message(u"Result file not found"_s);
        // Returns before ok is set, with no folder or page chosen yet.
        return outcome;
    }
    outcome.folder = QDir::cleanPath(
        QFileInfo(folder.isEmpty() ? DefaultCatalogueFolder(session) : folder).absoluteFilePath());
    outcome.page = outcome.folder + u"/index.html"_s;
    QString why;
    if (!CatalogueFolderUsable(outcome.folder, &why)) {
        run.message(why, MessageKind::Error);
        return outcome;
    }
    // Returns the outcome as it stands, so each failure after this point ends the run in one line.
    const auto failed = [&](const QString &reason) {
        run.message(u"The catalogue could not be written to "_s + outcome.folder + u": "_s + reason,
                    MessageKind::Error);
        return outcome;
    };

    const bool watching = run.inProgress();
    run.setStatus(StatusField::Current, u"Reading the result file"_s);
    const QStringList lines = LoadTextFile(resultFile);
    // A header alone has no games to show.
    if (lines.size() < 2) {
        run.message(u"An error occurred loading game data"_s);
        return outcome;
    }
    CatalogueData data =
        BuildCatalogueData(lines, CatalogueOptions::fromSettings(session.settings));
    if (data.games.isEmpty()) {
        run.message(u"An error occurred loading game data"_s);
        return outcome;
    }

    // Built in a work folder beside its place, so that putting it there is a
    // rename; the work folder goes in the end, with the catalogue replaced.
    // A run killed on the way leaves one, which a later run removes.
    const QFileInfo target(outcome.folder);
    // For a folder "catalogue" work folders start ".catalogue-new-", hidden on Unix systems and
    // matched below when left behind.
    const QString workPrefix = u"."_s + target.fileName() + u"-new-"_s;
    if (!QDir().mkpath(target.absolutePath()))
        return failed(u"its parent folder cannot be made"_s);
    RemoveAbandonedWorkFolders(target.absolutePath(), workPrefix);
    // QTemporaryDir fills in the XXXXXX and, by default, removes the folder and all in it when it
    // goes out of scope.
    QTemporaryDir work(target.absolutePath() + u'/' + workPrefix + u"XXXXXX"_s);
    if (!work.isValid())
        return failed(work.errorString());
    MarkWorkFolderOwner(work.path());
    const QString staging = work.path() + u"/catalogue"_s;
    if (!QDir().mkpath(staging + u'/' + kPictureFolder))
        return failed(u"its folders cannot be made"_s);

    // One thumbnail per picture file, however many games show it.
    QList<ThumbJob> jobs;
    QHash<QString, int> jobOf;
    QList<int> jobOfGame(data.games.size(), -1);
    // Games with the same picture file share one job; jobOfGame maps each game to it, or -1.
    for (int i = 0; i < data.pictures.size(); ++i) {
        const QString &source = data.pictures.at(i);
        if (source.isEmpty())
            continue;
        auto at = jobOf.constFind(source);
        if (at == jobOf.constEnd()) {
            at = jobOf.insert(source, int(jobs.size()));
            jobs.append({source, CatalogueThumbName(source)});
        }
        jobOfGame[i] = *at;
    }
    run.setStatus(StatusField::Current, u"Making the thumbnails"_s);
    // The folder being replaced, if any, is where old thumbnails are taken from.
    const QString previous = QFileInfo(outcome.folder).isDir() ? outcome.folder : QString();
    // The work folder is removed on return, so nothing of this run remains.
    if (!makeThumbs(jobs, staging, previous, run))
        return outcome; // stopped: the old catalogue stays, nothing told
    for (const ThumbJob &job : jobs) {
        outcome.pictures += job.ok ? 1 : 0;
        outcome.reused += job.reused ? 1 : 0;
        // A source that is missing or cannot be read counts as unreadable.
        outcome.unreadable += job.ok ? 0 : 1;
    }

    run.setStatus(StatusField::Current, u"Writing the catalogue"_s);
    QJsonArray games;
    for (int i = 0; i < data.games.size(); ++i) {
        QJsonObject &game = data.games[i];
        // A game gets "img" only when its thumbnail was made or taken over.
        if (const int job = jobOfGame.at(i); job >= 0 && jobs.at(job).ok)
            game.insert(u"img"_s, jobs.at(job).name);
        games.append(game);
    }
    QJsonObject all = data.meta;
    all.insert(u"games"_s, games);
    QString error;
    if (!WriteFileAtomic(staging + u'/' + kDataFile, CatalogueScript(all), &error))
        return failed(error);
    for (const QString &name : kPageFiles) {
        QFile page(pageResource(name));
        // The page's files are embedded in the program and copied out unchanged.
        if (!page.open(QIODevice::ReadOnly))
            return failed(u"the page's file "_s + name + u" is missing from the program"_s);
        if (!WriteFileAtomic(staging + u'/' + name, page.readAll(), &error))
            return failed(error);
    }
    // A last check for Stop before the old catalogue is replaced.
    run.processEvents();
    if (watching && !run.inProgress())
        return outcome;

    // After the swap the old catalogue lies in the work folder and goes with it on return.
    if (!putInPlace(staging, outcome.folder, work.path(), &error))
        return failed(error);
    run.setStatus(StatusField::Current, QString());
    outcome.games = int(data.games.size());
    outcome.ok = true;
    return outcome;
}

} // namespace tabulon
