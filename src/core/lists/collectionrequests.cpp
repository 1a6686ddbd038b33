// The addresses and page reading of the collection loaders.
#include "lists/collectionloader.h"

#include "common/textutil.h"
#include "site/endpoints.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Two names for each status box, in the order of CollectionStatusBoxes; the trade box is asked for
// as "trade", while the XML answer is read with "fortrade".
struct StatusKey
{
    const char16_t *request; // in the collection request
    const char16_t *page;    // in the collection page address
};
constexpr std::array<StatusKey, 8> kStatusKeys = {{
    {u"own", u"own"},
    {u"prevowned", u"prevowned"},
    {u"trade", u"trade"},
    {u"want", u"want"},
    {u"wanttoplay", u"wanttoplay"},
    {u"wanttobuy", u"wanttobuy"},
    {u"wishlist", u"wishlist"},
    {u"preordered", u"preordered"},
}};

// The subtype a genre asks the collection services for.
QString genreSubtype(Genre genre)
{
    // RPGs and RPG items share one subtype; Boardgames and any value the switch does not name get
    // boardgame.
    switch (genre) {
    case Genre::RPGs:
    case Genre::RPGItems:
        return u"rpgitem"_s;
    case Genre::Videogames:
        return u"videogame"_s;
    case Genre::Accessories:
        return u"boardgameaccessory"_s;
    case Genre::Boardgames:
        break;
    }
    return u"boardgame"_s;
}

// Empty text is no number; only the ASCII digits 0 to 9 pass.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::array<TriState, 8> CollectionStatusBoxes(const Settings &s)
{
    return {s.tag_own,    s.tag_prev,  s.tag_trade, s.tag_want,
            s.tag_toplay, s.tag_tobuy, s.tag_wish,  s.tag_pre};
}

QString CollectionStatusFilter(const Settings &s)
{
    const std::array<TriState, 8> boxes = CollectionStatusBoxes(s);
    QString filter;
    // Grayed boxes add nothing. With own Checked, wishlist Unchecked and the rest Grayed the
    // result is "&own=1&wishlist=0"; all Grayed gives an empty text.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] == TriState::Grayed)
            continue;
        filter += u'&' + QString::fromUtf16(kStatusKeys[i].request) +
                  (boxes[i] == TriState::Checked ? u"=1"_s : u"=0"_s);
    }
    return filter;
}

QString LargeCollectionStatusFilter(const Settings &s)
{
    const std::array<TriState, 8> boxes = CollectionStatusBoxes(s);
    QString filter;
    // Same boxes as above, but each part ends in "&", giving "own=1&wishlist=0&", so "page=" can
    // follow directly.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] == TriState::Grayed)
            continue;
        filter += QString::fromUtf16(kStatusKeys[i].page) +
                  (boxes[i] == TriState::Checked ? u"=1&"_s : u"=0&"_s);
    }
    return filter;
}

QString UserForAddress(const QString &user)
{
    // Everything that could end the name or open another part of the
    // address is encoded (blank, "%", "&", "#", "?", "+", "/", "=" among
    // them), and letters beyond ASCII as UTF-8; these the site reads as typed.
    static const QByteArray kAsTyped = QByteArrayLiteral("!$'()*,:;@[]");
    // The second argument lists the characters left as they are; letters, digits, "-", ".", "_"
    // and "~" are never encoded either. "Ann Lee" becomes "Ann%20Lee", "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(user, kAsTyped));
}

QString CollectionRequestUrl(const SiteConfig &site, const Settings &s, const QString &user)
{
    const QString filter = CollectionStatusFilter(s);
    const QString name = UserForAddress(user);
    // Relies on the order of Genre: any genre outside RPGs to Accessories uses version 1. A filter
    // "&own=1&want=0" becomes the query "?own=1&want=0".
    if (s.genre < Genre::RPGs || s.genre > Genre::Accessories) {
        // Version 1 has no genre suffix: the filter's first "&" opens the query.
        return CollectionV1Url(site, name) + (filter.isEmpty() ? QString() : u'?' + filter.mid(1));
    }
    // Version 2 gets the subtype with the filter after it, such as "rpgitem&own=1".
    return CollectionV2Url(site, name, genreSubtype(s.genre) + filter);
}

QString CollectionExportUrl(const SiteConfig &site, Genre genre, const QString &user, bool brief)
{
    return CollectionCsvUrl(site, genreSubtype(genre), UserForAddress(user),
                            brief ? u"&all=1&brief=1"_s : u"&all=1"_s);
}

QString LargeCollectionPageUrl(const SiteConfig &site, const Settings &s, const QString &user,
                               int page)
{
    // Always board games, whatever the genre; page 2 with only own Checked gives
    // "?own=1&page=2&objecttype=thing&ff=1&subtype=boardgame".
    return CollectionPageUrl(site, UserForAddress(user),
                             u'?' + LargeCollectionStatusFilter(s) + u"page="_s +
                                 QString::number(page) +
                                 u"&objecttype=thing&ff=1&subtype=boardgame"_s);
}

QStringList LargeCollectionPageIds(const QStringList &lines)
{
    // Matched literally, the two blanks after "<a" included.
    static const QString markers[] = {u"<a  href=\"/boardgame/"_s,
                                      u"<a  href=\"/boardgameexpansion/"_s};
    QStringList ids;
    for (const QString &line : lines) {
        // Each marker gives at most its first match per line, and the board game ID comes before
        // the expansion ID whatever their places in the line.
        for (const QString &marker : markers) {
            const qsizetype at = line.indexOf(marker);
            if (at < 0)
                continue;
            const qsizetype start = at + marker.size();
            // A link with no "/" after the ID gives nothing.
            const qsizetype end = line.indexOf(u'/', start);
            if (end < 0)
                continue;
            // Only a number names a game; anything else would become a
            // line the game loader cannot use.
            const QString id = line.mid(start, end - start);
            if (allDigits(id))
                ids.append(id);
        }
    }
    return ids;
}

QList<UserSegment> UserSegments(const QString &userBox)
{
    static const QString plus = u" + "_s;
    static const QString minus = u" - "_s;
    QList<UserSegment> segments;
    // Without a sign the untrimmed box is one added user; a blank box gives no segment.
    if (!userBox.contains(plus) && !userBox.contains(minus)) {
        if (!userBox.trimmed().isEmpty())
            segments.append({false, userBox});
        return segments;
    }
    // Putting " + " in front makes the first name an added one, so every name follows a
    // three-character sign: "ann + bob - cy" gives ann and bob added and cy removed.
    const QString text = plus + userBox.trimmed();
    qsizetype start = 0;
    for (;;) {
        // Searching from start + 3 skips the sign that opens the current segment.
        const qsizetype nextPlus = text.indexOf(plus, start + 3);
        const qsizetype nextMinus = text.indexOf(minus, start + 3);
        qsizetype next = nextPlus;
        // The nearer of the two signs ends the name.
        if (next < 0 || (nextMinus >= 0 && nextMinus < next))
            next = nextMinus;
        const qsizetype end = next < 0 ? text.size() : next;
        const QString name = text.mid(start + 3, end - start - 3).trimmed();
        // Empty names, as between two signs in a row in "ann +  + bob", are skipped.
        if (!name.isEmpty())
            segments.append({text.mid(start, 3) == minus, name});
        if (next < 0)
            break;
        start = next;
    }
    return segments;
}

} // namespace tabulon
