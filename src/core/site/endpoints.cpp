/*
 * Forms the request addresses by appending fixed paths and queries to the configured base address,
 * with its trailing slashes removed. Values pass through as given. The one exception is a name
 * used as a path step, where pathStep writes "." and ".." as escapes so they cannot move the
 * request to another folder. The crowdfunding listing uses its own base address; every other
 * address starts with SiteBase.
 */
#include "site/endpoints.h"

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

QString trimmedBase(QString base)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// The decimal text of an ID or page number.
QString num(qint64 value)
{
    return QString::number(value);
}

// A name that stands as a step of the path: "." and ".." would otherwise be
// read as "this folder" and "the folder above", and the request would go to
// another address than the name's.
QString pathStep(const QString &name)
{
    // Each dot becomes "%2E": ".." gives "%2E%2E", two characters in, two escapes out.
    if (name == u"."_s || name == u".."_s)
        return QString(u"%2E"_s).repeated(name.size());
    return name;
}

} // namespace

QString SiteBase(const SiteConfig &site)
{
    return trimmedBase(site.base);
}

QString GameDocumentPath(Genre genre, const QString &ids, bool priceHistory)
{
    // RPGs are families on the site; every other genre is a board game item.
    const QString stats = priceHistory ? u"stats=1&pricehistory=1"_s : u"stats=1"_s;
    // RPG IDs go to the family request, whose query already has "id=", so the stats join with "&".
    // Other genres use the path form, where the stats open the query with "?". For example, ids
    // "12,34" with priceHistory give "/xmlapi/boardgame/12,34?stats=1&pricehistory=1".
    if (genre == Genre::RPGs)
        return u"/xmlapi2/family?id="_s + ids + u'&' + stats;
    return u"/xmlapi/boardgame/"_s + ids + u'?' + stats;
}

QString GameDocumentUrl(const SiteConfig &site, Genre genre, const QString &ids, bool priceHistory)
{
    return SiteBase(site) + GameDocumentPath(genre, ids, priceHistory);
}

QString RatingCommentsUrl(const SiteConfig &site, qint64 id, int page)
{
    // Always 100 comments per page; page is passed on as given.
    return SiteBase(site) + u"/xmlapi2/thing?id="_s + num(id) +
           u"&ratingcomments=1&pagesize=100&page="_s + num(page);
}

QString VersionsUrl(const SiteConfig &site, qint64 id)
{
    return SiteBase(site) + u"/xmlapi2/thing?id="_s + num(id) + u"&versions=1"_s;
}

QString GamePlaysUrl(const SiteConfig &site, qint64 id, int page)
{
    return SiteBase(site) + u"/xmlapi2/plays?id="_s + num(id) + u"&page="_s + num(page);
}

QString UserPlaysUrl(const SiteConfig &site, const QString &user, int page)
{
    return SiteBase(site) + u"/xmlapi2/plays?username="_s + user + u"&page="_s + num(page);
}

QString UserBoardgamePlaysUrl(const SiteConfig &site, const QString &user, int page)
{
    return SiteBase(site) + u"/xmlapi2/plays?username="_s + user + u"&subtype=boardgame&page="_s +
           num(page);
}

QString RatedCollectionUrl(const SiteConfig &site, const QString &user)
{
    return SiteBase(site) + u"/xmlapi2/collection?username="_s + user + u"&rated=1"_s;
}

QString CollectionV1Url(const SiteConfig &site, const QString &user)
{
    // Here the user name is a path step, hence pathStep; in the query forms it is a parameter
    // value and not a step.
    return SiteBase(site) + u"/xmlapi/collection/"_s + pathStep(user);
}

QString CollectionV2Url(const SiteConfig &site, const QString &user, const QString &tail)
{
    return SiteBase(site) + u"/xmlapi2/collection?username="_s + user + u"&stats=1&subtype="_s +
           tail;
}

QString GeeklistUrl(const SiteConfig &site, const QString &id, bool comments)
{
    // The comments flag opens the query itself, since this path has none.
    return SiteBase(site) + u"/xmlapi/geeklist/"_s + pathStep(id) +
           (comments ? u"?comments=1"_s : QString());
}

QString FamilyUrl(const SiteConfig &site, const QString &id)
{
    return SiteBase(site) + u"/xmlapi2/family?id="_s + id;
}

QString SearchUrl(const SiteConfig &site, const QString &text)
{
    return SiteBase(site) + u"/xmlapi/search?search="_s + text;
}

QString GuildMembersUrl(const SiteConfig &site, const QString &id, int page)
{
    return SiteBase(site) + u"/xmlapi2/guild?members=1&id="_s + id + u"&page="_s + num(page);
}

QString UserUrl(const SiteConfig &site, const QString &user, bool buddies)
{
    return SiteBase(site) + u"/xmlapi2/user?name="_s + user + u"&top=1"_s +
           (buddies ? u"&buddies=1"_s : QString());
}

QString TagsUrl(const SiteConfig &site, qint64 id)
{
    return SiteBase(site) + u"/api/tags?objectid="_s + num(id) + u"&objecttype=thing"_s;
}

QString CollectionCsvUrl(const SiteConfig &site, const QString &genre, const QString &user,
                         const QString &tail)
{
    // tail follows the user name directly, so any further parameters in it begin with "&".
    return SiteBase(site) + u"/geekcollection.php?action=exportcsv&subtype="_s + genre +
           u"&username="_s + user + tail;
}

QString CollectionPageUrl(const SiteConfig &site, const QString &user, const QString &tail)
{
    return SiteBase(site) + u"/collection/user/"_s + pathStep(user) + tail;
}

QString AdvancedSearchPageUrl(const SiteConfig &site, int page, const QString &tail)
{
    // tail follows "?advsearch=1" directly, so its parameters begin with "&".
    return SiteBase(site) + u"/search/boardgame/page/"_s + num(page) + u"?advsearch=1"_s + tail;
}

QString BrowsePageUrl(const SiteConfig &site, const QString &genre, int page, const QString &tail)
{
    // The genre and the tail are inserted as given; the page becomes a path step.
    return SiteBase(site) + u"/browse/"_s + genre + u"/page/"_s + num(page) + tail;
}

QString PlaysByGamePageUrl(const SiteConfig &site, const QString &start, const QString &end,
                           int page)
{
    return SiteBase(site) + u"/plays/bygame/start/"_s + start + u"/end/"_s + end + u"/page/"_s +
           num(page);
}

QString CrowdfundingPageUrl(const SiteConfig &site, int page)
{
    // Uses crowdfunding_base rather than SiteBase, with a fixed category, location and sort order;
    // only the page varies.
    return trimmedBase(site.crowdfunding_base) +
           u"/discover/advanced?category_id=12&woe_id=23424853&sort=most_funded&page="_s +
           num(page);
}

QString GamePageUrl(const SiteConfig &site, qint64 id)
{
    // The board game path is used for every ID, whatever the genre.
    return SiteBase(site) + u"/boardgame/"_s + num(id);
}

} // namespace tabulon
