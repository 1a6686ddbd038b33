#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Settings;

// True when a cached file may be reused: always while "Reload data" is off;
// with it on, only when the file was modified at most `reload` days before
// today's midnight (0 days: never).
bool IsCacheFileFresh(const QString &file, const Settings &s,
                      const QDateTime &now = QDateTime::currentDateTime());
// The same for a file modified at the given time (already looked up).
bool IsCacheTimeFresh(const QDateTime &modified, const Settings &s,
                      const QDateTime &now = QDateTime::currentDateTime());

// Tells whether a file holds the document that was asked for.
using DocumentCheck = std::function<bool(const QString &file)>;

// What FetchCached did besides its answer.
struct FetchReport
{
    // The cached copy was due for renewal, the site did not give a new
    // one, and the cached copy was used (the reason says why).
    bool stale = false;
    QString reason;
};

// Makes the file available: a non-empty fresh file is reused, an empty one
// is downloaded again at once, and whatever is still not available is
// downloaded (once more). True when the file exists afterwards. The answer
// is written aside and replaces the cached copy only when it passes the
// check, so a failing site never costs a good copy: when a due renewal
// fails, the cached copy stays and is used (report->stale). A cached copy
// that fails the check is never used, and is removed when no new copy
// comes; an answer that fails it never enters the cache.
bool FetchCached(Downloader &downloader, const QString &url, const QString &file, const Settings &s,
                 const DocumentCheck &isDocument = {}, FetchReport *report = nullptr);

// The name a new answer is downloaded under before it replaces file.
QString AsideFileName(const QString &file);
// Moves aside over target in one step (the old target stays until then).
bool ReplaceWithAside(const QString &aside, const QString &target);

// True when the file is an XML document whose root element is rootName (a
// declaration, comments, a document type and leading dots may come first).
// Only the start of the file is read; whether the rest is well-formed is the
// document check's concern.
bool IsXmlDocumentOf(const QString &file, const char *rootName);
// The same test on the start of a file already read; kDocumentHeadBytes of
// it are enough.
bool IsXmlDocumentHead(QByteArrayView head, const char *rootName);
inline constexpr qsizetype kDocumentHeadBytes = 64 * 1024;

// True when the file starts (after blanks and a byte-order mark) with "{" or
// "[": a JSON answer rather than an error or "try later" page.
bool IsJsonDocument(const QString &file);

// True when the file is a whole XML document whose root element is rootName,
// parsed to its end (leading dots of a raw answer are allowed, as the
// clean-up drops them). A cut-off answer, an error page, a rate-limit body
// or a "try later" answer is not: this is the test an answer passes before
// it may enter the cache.
bool IsWholeXmlDocumentOf(const QString &file, const char *rootName);
// The same test on bytes already read.
bool IsWholeXmlDocument(QByteArrayView bytes, const char *rootName);
// True when the file parses as one JSON object or array, to its end.
bool IsWholeJsonDocument(const QString &file);

// True when the file is missing or empty, or is the site's "accepted, try
// again later" answer: among its first three lines one reads "<message>"
// (XML) or one begins with "<html" (CSV export), ignoring case and
// surrounding blanks. A document written on one line is a document.
bool IsScheduledPlaceholder(const QString &file, bool csvMode);

// The bounds of every wait for a document the site still prepares: this
// many answers at most, and no more than this much time in all (pauses and
// downloads), after which the wait gives up.
inline constexpr int kPlaceholderMaxAnswers = 30;
inline constexpr int kPlaceholderMaxWaitMs = 20 * 60 * 1000;

// Downloads a document the site may first have to prepare, waiting out its
// placeholder answers: onScheduled is called for each one (to show the
// caller's text), then the run pauses 10 x the calls delay. True when the
// document is ready. False once stopped() says so (by default: the run is
// no longer in progress), when the download fails or the placeholder is
// cached in airplane mode (no answer can change there), or when the bounds
// above are reached. Download errors the engine throws pass through.
bool WaitForScheduledDocument(RunControl &run, Downloader &downloader, const Settings &s,
                              const QString &url, const QString &file, bool noCache,
                              const std::function<void()> &onScheduled, bool csvMode = false,
                              const std::function<bool()> &stopped = {});

// Rewrites a freshly downloaded file so that it parses: leading dots of the
// first line go, ampersands become the marker that the field decoders turn
// back, empty "averageweight" elements and vertical tabs are removed, and
// empty lines before and after the document are dropped (those inside it
// stay: they may be part of a text). unicode writes UTF-8 with a byte-order mark,
// otherwise seven-bit ASCII (with "«" and "»" kept as character references).
// With onlyIfNewer only a file modified after timeStart is touched (an
// invalid timeStart counts as long ago). A gzip stream is left alone so the
// gzip fallback can still recover it. True when the file was rewritten.
bool CleanDownloadedFile(const QString &file, bool unicode, bool onlyIfNewer,
                         const QDateTime &timeStart);

// The result of a well-formedness check: on failure, error holds the
// parser's code, reason, line, position in the line and offset in the file.
struct XmlCheck
{
    bool ok = false;
    QString error;
};
XmlCheck ValidateXmlFile(const QString &file);

// Removes what an earlier run that was killed left behind: a download's
// temporary file in the cache folder ("*.xml.XXXXXX", "*.part"), curl's work folder
// and the gzip fallback's aside copies in the temporary folder (which would
// otherwise block their names). Only what is older than any live download
// could be goes (tempFolder: the system's when empty).
void RemoveStaleDownloadFiles(const QString &cacheFolder, const QString &tempFolder = {},
                              const QDateTime &now = QDateTime::currentDateTimeUtc());

// True when the file starts with the gzip signature.
bool IsGzipFile(const QString &file);
// Moves the file aside into the temporary folder (same name, extension
// ".gzip"; fails when such a copy is already there) and inflates it back to
// its own path. True once the file was moved aside, even when inflating then
// fails (the file is then missing and the aside copy is kept); after a
// successful inflate the aside copy is removed.
bool GunzipInPlace(const QString &file);

} // namespace tabulon
