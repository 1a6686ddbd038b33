#pragma once

#include "settings/settings.h"

#include <QString>

// Every address the program asks the sites for, formed in one place from the
// base addresses of section "site". Values (IDs, user names, pages, query
// tails) are inserted as the caller gives them: each caller applies its own
// encoding, such as UrlBlanks for user names.
namespace tabulon {

// The base address without trailing slashes, so paths can be appended.
QString SiteBase(const SiteConfig &site);

// --- XML answers -------------------------------------------------------------
// The game document of a genre for one ID or a comma-separated batch:
// "/xmlapi/boardgame/IDS?stats=1", for RPGs (genre 1) the family request
// "/xmlapi2/family?id=IDS&stats=1"; priceHistory adds "&pricehistory=1".
QString GameDocumentPath(Genre genre, const QString &ids, bool priceHistory);
QString GameDocumentUrl(const SiteConfig &site, Genre genre, const QString &ids, bool priceHistory);
QString RatingCommentsUrl(const SiteConfig &site, qint64 id, int page);
QString VersionsUrl(const SiteConfig &site, qint64 id);
QString GamePlaysUrl(const SiteConfig &site, qint64 id, int page);
QString UserPlaysUrl(const SiteConfig &site, const QString &user, int page);
QString UserBoardgamePlaysUrl(const SiteConfig &site, const QString &user, int page);
QString RatedCollectionUrl(const SiteConfig &site, const QString &user);
QString CollectionV1Url(const SiteConfig &site, const QString &user);
// "/xmlapi2/collection?username=USER&stats=1&subtype=" followed by tail (the
// subtype and whatever else the collection loader asks for).
QString CollectionV2Url(const SiteConfig &site, const QString &user, const QString &tail);
QString GeeklistUrl(const SiteConfig &site, const QString &id, bool comments);
QString FamilyUrl(const SiteConfig &site, const QString &id);
QString SearchUrl(const SiteConfig &site, const QString &text);
QString GuildMembersUrl(const SiteConfig &site, const QString &id, int page);
// "/xmlapi2/user?name=USER&top=1", with buddies "&buddies=1" after it.
QString UserUrl(const SiteConfig &site, const QString &user, bool buddies);

// --- other answers -------------------------------------------------------------
QString TagsUrl(const SiteConfig &site, qint64 id);
// "/geekcollection.php?action=exportcsv&subtype=GENRE&username=USER" + tail.
QString CollectionCsvUrl(const SiteConfig &site, const QString &genre, const QString &user,
                         const QString &tail);
// "/collection/user/USER" + tail.
QString CollectionPageUrl(const SiteConfig &site, const QString &user, const QString &tail);
// "/search/boardgame/page/N?advsearch=1" + tail.
QString AdvancedSearchPageUrl(const SiteConfig &site, int page, const QString &tail);
// "/browse/GENRE/page/N" + tail.
QString BrowsePageUrl(const SiteConfig &site, const QString &genre, int page, const QString &tail);
// "/plays/bygame/start/START/end/END/page/N", dates as the caller writes them.
QString PlaysByGamePageUrl(const SiteConfig &site, const QString &start, const QString &end,
                           int page);
// A listing page of the crowdfunding site.
QString CrowdfundingPageUrl(const SiteConfig &site, int page);
// The game's web page, opened in the browser.
QString GamePageUrl(const SiteConfig &site, qint64 id);

} // namespace tabulon
