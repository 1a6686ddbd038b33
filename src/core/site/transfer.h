#pragma once

#include <QByteArray>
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
    QString error;        // the engine's message for Failed and WriteFailed
};

// The statuses that never leave a body behind: a refused token and the
// site's throttling, which are retried.
inline bool IsRefusalStatus(int status)
{
    return status == 401 || status == 429 || status == 503;
}

// The value of a Retry-After header in seconds (a number of seconds or an
// HTTP date, clamped to an hour); -1 when it is missing or unreadable.
int ParseRetryAfter(const QByteArray &value, const QDateTime &now);

} // namespace tabulon
