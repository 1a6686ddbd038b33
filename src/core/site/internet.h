#pragma once

#include "site/curl.h"
#include "site/downloadcontext.h"
#include "site/downloader.h"
#include "site/token.h"
#include "site/transfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSaveFile;

namespace tabulon {

class RunControl;

// Every download of the program: one address into one file, through the
// built-in client or the system's curl, with the calls delay between
// download starts, the API token for the site's own host, and the site's
// refusals (401) and throttling (429, 503) handled the same by both engines.
//
// It sees only its context, never the whole program state.
class TDMInternet : public Downloader
{
public:
    TDMInternet(DownloadContext context, RunControl &run);
    ~TDMInternet() override;
    TDMInternet(const TDMInternet &) = delete;
    TDMInternet &operator=(const TDMInternet &) = delete;

    // True exactly when the target file exists after the call. The body is
    // written to a temporary file beside the target and moved over it only
    // when the download completed with an answer worth keeping, so a failed
    // or stopped download never leaves a partial target. A relative target
    // is taken relative to the program folder. Stop ends a download early
    // (no error). Throws DownloadError when the site refuses the token
    // (401), stays throttled (429, 503) after the last retry, or the file
    // cannot be written; throws DocumentUnavailable when this document cannot
    // be had (another error status, no complete answer after the retries).
    // Both engines take every answer by the same table (ClassifyAnswer).
    bool GetInetFile(const QString &sFileURL, const QString &sFileName, bool bDelete,
                     bool bNoCache) override;

    // The system provides TLS; nothing is ever downloaded for it.
    static bool SSLLibrariesPresent();

    TDMcurl &curl() { return m_curl; }

    // Knobs for tests; the defaults are the real values.
    // Pauses before the retries of a 429 or 503 answer without Retry-After;
    // the last one repeats.
    void setBackoffScheduleMs(QList<int> schedule) { m_backoffMs = std::move(schedule); }
    void setMaxRetries(int retries) { m_maxRetries = retries; }
    // A request is given up after this long without any data, or after the
    // deadline whatever comes; a body over the bound is refused.
    void setStallTimeoutMs(int ms);
    void setDeadlineMs(int ms) { m_limits.deadlineMs = qMax(1, ms); }
    void setMaxBodyBytes(qint64 bytes) { m_limits.maxBodyBytes = qMax<qint64>(1, bytes); }
    // A transient failure (no complete answer, a server fault) is asked
    // again this many times, after these growing pauses (the last repeats).
    void setTransientRetries(int retries) { m_transientRetries = qMax(0, retries); }
    void setTransientPausesMs(QList<int> pauses) { m_transientPausesMs = std::move(pauses); }
    // Where the token comes from; read once, on the first request that
    // goes to the site's own host.
    void setTokenSource(std::function<QString()> source);

    static constexpr int kDefaultStallTimeoutMs = 30000;
    static constexpr int kDefaultMaxRetries = 5;
    static constexpr int kDefaultTransientRetries = 3;
    static constexpr int kMaxRedirects = 10;

private:
    bool download(const QString &url, const QString &target);
    void keepCallsDelay();
    // The pause a 429 or 503 answer asks for, before the given retry.
    void waitSiteBusy(int pauseMs, int attempt);
    bool stopped() const;
    QString tokenFor(const QUrl &url);
    HopResult builtinHop(const QUrl &url, const QString &token, QSaveFile &out);
    // One request, its redirects followed: the last hop's result and address.
    HopResult fetchOnce(const QUrl &first, const QString &target, QUrl &hop);
    void waitTransient(int pauseMs);

    DownloadContext m_context;
    RunControl &m_run;
    TDMcurl m_curl;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<int> m_backoffMs{30000, 60000, 120000};
    int m_maxRetries = kDefaultMaxRetries;
    TransferLimits m_limits;
    int m_transientRetries = kDefaultTransientRetries;
    QList<int> m_transientPausesMs{2000, 5000, 15000};
    std::function<QString()> m_tokenSource;
    std::optional<QString> m_token;
    int m_tokenChanges = ApiTokenChanges();
    bool m_runningAtCall = false;
};

} // namespace tabulon
