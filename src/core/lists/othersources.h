#pragma once

#include "lists/loaderframe.h"

#include <QList>
#include <QString>

#include <optional>

namespace pugi {
class xml_node;
}

namespace tabulon {

class Downloader;
class RunControl;
struct Session;
struct SiteConfig;

// --- name search ------------------------------------------------------------------

// A game the site's name search found.
struct SearchHit
{
    QString id;
    QString name; // the primary name, else the last name given
    QString year; // empty when the site gives none
    // What the pick list shows: the name, and " (YEAR)" when there is a year.
    QString entry() const;
};

// The search request: the text goes into the query encoded, blanks as "%20".
QString SearchRequestUrl(const SiteConfig &site, const QString &text);
// The games of a search answer: every child of the root with an
// "objectid" attribute, in document order.
QList<SearchHit> ReadSearchResults(pugi::xml_node root);
// Asks the site for the text ("search.xml" in the program folder, fetched
// anew) and reads the answer; nothing when it could not be had.
std::optional<QList<SearchHit>> SearchGames(Session &session, RunControl &run,
                                            Downloader &downloader, const QString &text);

// --- expansions and accessories of the game list -------------------------------

// The game list's columns the extraction reads.
inline constexpr QStringView kExpansionsColumn = u"expansions";
inline constexpr QStringView kAccessoriesColumn = u"accessories";

// Puts the games named in a column of the game list (IDs joined by the
// expansion separator) into the ID list by the list action: "Rep", "Add",
// "Mer" append the padded IDs not listed yet, "Sub" removes the lines of
// those games, "And" keeps those of the list's games that are named, "Mis"
// leaves the named games the list did not hold. An empty game list is told
// ("The game list is empty"), and so is a game list without the column;
// both leave the ID list as it was. False when nothing was done.
bool ExtractGameListColumn(Session &session, RunControl &run, QStringView column);

// --- the whole ranked listing and the crowdfunding pages ------------------------

// "All": asks the final page, reads the ranked board-game listing from page
// 1 to it (a page kept from an earlier run that carried its own page number
// is read again without a download; one that did not is fetched anew) and
// replaces the ID list with "ID,B|E,YEAR" lines in text order of "ID,B|E".
// A final page of 0 or less empties the list. Stop leaves the list as it
// was.
ListLoadOutcome DownloadAllRanked(Session &session, RunControl &run, Downloader &downloader);
ListLoadOutcome DownloadAllRankedPages(Session &session, RunControl &run, Downloader &downloader,
                                       int finalPage);

// The page-file name of the bulk listing and of the crowdfunding pages.
QString AllPageFile(const Session &session, int page);
QString CrowdfundingPageFile(const Session &session, int page);
inline constexpr int kCrowdfundingPages = 10;

// "KS": downloads the ten crowdfunding listing pages into the geeklists
// folder; the ID list is not changed. The outcome's usersFailed counts the
// pages not had.
ListLoadOutcome DownloadCrowdfundingPages(Session &session, RunControl &run,
                                          Downloader &downloader);

} // namespace tabulon
