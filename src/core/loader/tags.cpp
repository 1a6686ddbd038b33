/*
 * Turns a game's tags document into two lists, the user's tags and the site's. DownloadTags gets
 * the document through the cache and hands its bytes to ParseTags. ParseTags decodes the bytes,
 * drops escaped quotes, parses the JSON and walks the tree with collect. collect recurses through
 * arrays and object members and takes each object's "rawtag" string. Its mine flag is passed down
 * to every deeper level, so everything under a "mytags" key counts as the user's own.
 */
#include "loader/tags.h"

#include "common/textfile.h"
#include "loader/pagewalk.h"
#include "loader/sidetext.h"
#include "site/cache.h"
#include "site/cachenames.h"
#include "site/endpoints.h"
#include "state/session.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Depth is bounded by the parser's nesting limit.
void collect(const QJsonValue &value, bool mine, GameSideData::Tags &tags)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collect(element, mine, tags);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QJsonValue rawtag = object.value(u"rawtag"_s);
    if (rawtag.isString())
        (mine ? tags.user : tags.site).append(side::LineSafe(rawtag.toString()));
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        collect(it.value(), mine || it.key() == u"mytags", tags);
}

} // namespace

GameSideData::Tags ParseTags(const QByteArray &document)
{
    GameSideData::Tags tags;
    QString text = DecodeText(document);
    // The site escapes quotes inside tags; they are dropped, as the tags
    // field has no room for them.
    text.remove(u"\\\""_s);
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return tags;
    // A document whose top level is neither an object nor an array (a bare string or number)
    // parses without error but yields no tags.
    if (json.isObject())
        collect(json.object(), false, tags);
    else if (json.isArray())
        collect(json.array(), false, tags);
    return tags;
}

GameSideData::Tags DownloadTags(Session &session, Downloader &downloader, qint64 id)
{
    const Settings &s = session.settings;
    const QString file = TagsCacheFileName(s.xmlpath, s.genre, id);
    // The file is read only after the cached fetch reports success; any other outcome returns
    // empty tags without touching the file.
    if (!FetchOptional([&] {
            return FetchCached(downloader, TagsUrl(session.site, id), file, s, IsJsonDocument);
        }))
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ParseTags(f.readAll());
}

} // namespace tabulon
