#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace tabulon {

// The "Accept" header of the built-in client.
inline constexpr char kAcceptHeader[] =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// What one request of either engine (one hop: redirects are not followed)
// came back with.
struct HopResult
{
    enum class Kind {
        Answered,    // the site answered with `status`
        Stopped,     // Stop was pressed while waiting
        Failed,      // no complete answer: connection, TLS, timeout, cut-off body
        WriteFailed, // the body could not be written to disk
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QUrl redirect;        // the Location of a redirect answer, resolved
    int retryAfterS = -1; // Retry-After in seconds; -1 when not sent
    bool stored = false;  // the body is in the temporary file, worth keeping
    // For Failed: asking again cannot help (an answer over the size limit,
    // a redirect that loops or leaves the web).
    bool permanent = false;
    QString error; // the engine's message for Failed and WriteFailed
    // The first bytes of a stored body (up to kAnswerHeadBytes) and its
    // whole length: enough to tell the site's short refusals sent as a
    // success.
    QByteArray head;
    qint64 bodyBytes = 0;
};

inline constexpr qsizetype kAnswerHeadBytes = 4096;

// True when a body is the site's "rate limit exceeded" answer (a short
// document with an "error" root), which the site sometimes sends with a
// success status: it is the busy site, not a document.
bool IsRateLimitAnswer(QByteArrayView head, qint64 bodyBytes);

// What a request may cost, the same for both engines.
struct TransferLimits
{
    // No byte for this long ends the request.
    int stallTimeoutMs = 30000;
    // No request lasts longer than this, however live it is.
    int deadlineMs = 10 * 60 * 1000;
    // A body (after any content coding is undone) larger than this is not a
    // document of the site; the gzip fallback of the cache has the same bound.
    qint64 maxBodyBytes = qint64(256) << 20;
};

// Why an engine ended a request before its answer was complete.
enum class TransferAbort { None, Stopped, Stalled, Deadline, TooLarge, WriteFailed };

// The result of a request ended for that reason (not None): the same words
// and the same class from both engines. writeError names the file and why
// it could not be written.
HopResult AbortedHop(TransferAbort abort, const TransferLimits &limits, const QString &writeError);

// How an answer of either engine is taken; one table for both, so that the
// engine choice never changes what a run does.
enum class AnswerClass {
    Document,    // 2xx: the body is kept (a 202 placeholder too; callers judge it)
    Redirect,    // 3xx with a Location: followed, hop by hop
    Refused,     // 401: the token; every later request would meet it
    Throttled,   // 429, 503: waited out (Retry-After, else a growing pause)
    Missing,     // another 4xx, or a failure that asking again cannot mend
    Transient,   // another 5xx, or no complete answer: asked again a few times
    WriteFailed, // the local disk: every later request would meet it
    Stopped,
};
AnswerClass ClassifyAnswer(const HopResult &hop);

// The value of a Retry-After header in seconds (a number of seconds or an
// HTTP date, clamped to an hour); -1 when it is missing or unreadable.
int ParseRetryAfter(const QByteArray &value, const QDateTime &now);

} // namespace tabulon
