#pragma once

#include "site/transfer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace tabulon {

class RunControl;

// The alternative engine: the system's curl, one child process per request.
// Nothing is ever downloaded for it; without curl on the system the engine
// is simply unavailable.
// The name of curl's work folder (cookie jar, header dumps) in the temporary
// folder starts with this.
inline constexpr char kCurlWorkPrefix[] = "tabulon-curl-";

class TDMcurl
{
public:
    explicit TDMcurl(RunControl &run);
    ~TDMcurl();
    TDMcurl(const TDMcurl &) = delete;
    TDMcurl &operator=(const TDMcurl &) = delete;

    // True when the system's curl can be run.
    static bool CurlPresent();

    // One request for url, its body written to bodyFile (which the caller
    // owns and moves into place). curl gets an argument list, never a shell
    // line; the token, when given, reaches it on standard input so that it
    // shows in no process list. Redirects are not followed: the result
    // carries the Location for the caller to decide; only a 2xx body is
    // marked worth keeping. Waits for curl while processing events;
    // `stopped`, or a limit (no byte for the stall time, the deadline, a
    // body over the size bound), ends it (the process is killed). Cookies
    // are kept between calls.
    HopResult ExeCurl_run(const QUrl &url, const QString &bodyFile, const QString &token,
                          const TransferLimits &limits, const std::function<bool()> &stopped);

    // The arguments of the last run, for checks that the token stayed off it.
    QStringList lastArguments() const { return m_lastArguments; }

private:
    bool ensureWorkFolder();

    RunControl &m_run;
    std::unique_ptr<QTemporaryDir> m_work; // cookie jar and header dumps
    QStringList m_lastArguments;
};

} // namespace tabulon
