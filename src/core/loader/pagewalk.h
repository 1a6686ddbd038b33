#pragma once

#include <QString>

#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// What reading one page gave.
struct PageRead
{
    bool items = false; // the page held at least one entry
    qint64 total = 0;   // the site's total, read on the first page (0 when absent)
};

// The walk over the pages of a paged site answer (rating comments, plays).
struct PageWalk
{
    QString progressText;         // "Download votes: ": the percentage follows
    bool roundPercent = false;    // rounded (plays) or truncated (votes)
    bool renewSmallPages = false; // a cached page under 50 bytes is fetched again
    // The root element of a page: a cached or downloaded file with another
    // one (an error page, a "try later" answer) is not a page and never kept.
    const char *documentRoot = nullptr;
    std::function<QString(int page)> url;
    std::function<QString(int page)> file;
    std::function<PageRead(const QString &file, const QString &url, int page)> read;
};

// How a walk ended.
enum class WalkEnd {
    Finished, // past the total, or a page without entries
    Missing,  // a page could not be had: what came before stands
    Stopped   // Stop was pressed
};

// Runs the fetch of a document the result line can do without: when the
// site cannot give that one document, it counts as not had (false), as it
// does with the curl engine; the other download errors pass through.
bool FetchOptional(const std::function<bool()> &fetch);

// Pages 1, 2, …: each is had with the cache rule, cleaned when it was
// downloaded during the current game's turn and read; the walk ends once
// page × 100 passes the first page's total, at a page without entries (so
// a total the pages never reach cannot keep it going), at a page that
// cannot be had (also when the site answers it with an error), and at Stop, which is looked at
// before and after every download. Between pages the percentage label shows the progress text with
// page × 10000 / total and "%"; it is cleared at the end.
WalkEnd WalkPages(Session &session, RunControl &run, Downloader &downloader, const PageWalk &walk);

} // namespace tabulon
