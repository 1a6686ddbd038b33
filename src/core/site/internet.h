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
    // (401), stays throttled (429, 503) after the last retry, or (built-in
    // engine) answers another error status or cannot be reached.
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
    // A request is given up after this long without any data.
    void setStallTimeoutMs(int ms);
    // Where the token comes from; read once, on the first request that
    // goes to the site's own host.
    void setTokenSource(std::function<QString()> source);

    static constexpr int kDefaultStallTimeoutMs = 30000;
    static constexpr int kDefaultMaxRetries = 5;
    static constexpr int kMaxRedirects = 10;

private:
    bool download(const QString &url, const QString &target);
    void keepCallsDelay();
    // The pause a 429 or 503 answer asks for, before the given retry.
    void waitSiteBusy(int pauseMs, int attempt);
    bool stopped() const;
    QString tokenFor(const QUrl &url);
    HopResult builtinHop(const QUrl &url, const QString &token, QSaveFile &out);

    DownloadContext m_context;
    RunControl &m_run;
    TDMcurl m_curl;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<int> m_backoffMs{30000, 60000, 120000};
    int m_maxRetries = kDefaultMaxRetries;
    int m_stallTimeoutMs = kDefaultStallTimeoutMs;
    std::function<QString()> m_tokenSource;
    std::optional<QString> m_token;
    int m_tokenChanges = ApiTokenChanges();
    bool m_runningAtCall = false;
};

} // namespace tabulon
