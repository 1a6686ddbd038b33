#pragma once

#include "lists/loaderframe.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// How the listing is sorted: the "Sorting" item (0 "Rank", 1
// "Alphabetical", 2 "BGG rating", 3 "Average rating", 4 "Num voters") and
// the "Direction".
struct PageSort
{
    int item = 0;
    bool descending = false;
};
// The sort items' captions, in order.
QStringList PageSortItems();

// The advanced search's criteria; -1 (or -1.0) leaves one out.
struct AdvancedCriteria
{
    int firstYear = -1;
    int lastYear = -1;
    int age = -1; // the largest minimum player age allowed
    int designer = -1;
    double lowestWeight = -1.0;
    double highestWeight = -1.0;
    int maxPage = 50;
    PageSort sort;
};

// The most pages a designer or publisher is read from, although their
// listings end on their own at the first page without a new game.
inline constexpr int kMaxPagesWithoutLimit = 1000;
// A ranking page that brings no new game is asked for again this often.
inline constexpr int kRankPageAttempts = 11;

// --- addresses -------------------------------------------------------------------
QString RankPageUrl(const SiteConfig &site, Genre genre, int page, PageSort sort);
QString AdvancedSearchUrl(const SiteConfig &site, const AdvancedCriteria &criteria, int page);
QString DesignerPageUrl(const SiteConfig &site, int id, PageSort sort, int page);
QString PublisherPageUrl(const SiteConfig &site, int id, PageSort sort, int page);
QString CategoryPageUrl(const SiteConfig &site, int id, int firstYear, int lastYear, PageSort sort,
                        int page);

// The bulk listing's page: the board-game ranking by rating, best first.
QString AllRankedPageUrl(const SiteConfig &site, int page);

// Shows the page a listing load reads: "Page: N" on the count label, and
// the progress bar when the number of pages is known (pages > 0).
void ShowListingPage(RunControl &run, int page, int pages);

// The pages of a ranking request: (first - 1) / 100 + 1 to (last - 1) / 100 + 1.
int RankPageOf(int rank);

// Fills the ID list from the site's listing pages of 100 games each, by
// the page combine and the list action. Each load keeps its pages in the
// geeklists folder, shows the page it reads ("Page: N" on the count label,
// with the progress bar where the last page is known) and stops at Stop,
// leaving the list as it was. A load that could not have a single page
// leaves the list as it was too and says so.
class SearchPageLoader
{
public:
    SearchPageLoader(Session &session, RunControl &run, Downloader &downloader);

    // The rows ranked first to last of the genre's ranking; nothing when
    // first is greater than last (with "Rep" that empties the list).
    ListLoadOutcome LoadRankPages(int first, int last, PageSort sort);
    ListLoadOutcome LoadAdvancedSearch(const AdvancedCriteria &criteria);
    // A designer's or publisher's games; nothing at all for an ID of 0 or less.
    ListLoadOutcome LoadDesignerPages(int id, PageSort sort);
    ListLoadOutcome LoadPublisherPages(int id, PageSort sort);
    // A category's, mechanic's or subdomain's games, with optional years.
    ListLoadOutcome LoadCategoryPages(int id, int firstYear, int lastYear, PageSort sort,
                                      int maxPage);

private:
    struct Search;
    ListLoadOutcome loadSearch(const Search &search);
    QString pageFolder(bool *ok);

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
};

} // namespace tabulon
