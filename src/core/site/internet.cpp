/*
 * Implements the built-in download engine and the rules both engines share for reading an answer.
 * GetInetFile resolves the target and handles airplane mode and deleteFirst; download then checks
 * the address and loops. Each pass, keepCallsDelay spaces the requests, and fetchOnce makes one
 * request through builtinHop (Qt's network stack) or TDMcurl, following redirects itself. The
 * target is replaced only by a document. ClassifyAnswer turns each result into one outcome, and
 * download returns, throws, or waits and retries: short pauses for transient failures, Retry-After
 * or a growing backoff for throttling. The API token is cached, sent only to the site's own
 * origin, and dropped when the token store reports a change or the site refuses it.
 */
#include "site/internet.h"

#include "common/runcontrol.h"
#include "common/textutil.h"
#include "site/cache.h"
#include "site/endpoints.h"
#include "site/token.h"
#include "site/unavailable.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// How often a waiting download lets the front end breathe and looks at Stop.
constexpr int kTickMs = 25;
// The upper bound on a Retry-After wait: a larger number, or a later date, waits one hour.
constexpr int kMaxRetryAfterS = 3600;

// Only absolute http or https addresses with a host pass; a redirect to another scheme, or to an
// address without a host, is refused.
bool isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

// The token is for the site alone: same scheme, host and port as the base
// address, so neither the image host nor a redirect elsewhere (nor a
// downgrade to plain HTTP) ever sees it.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == u"https" ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

// True when a step of the address's path is "." or ".." (also written as
// "%2E"): the address would be cut short on its way out and ask for
// another document (a user named ".." for his collection would get the
// list of every service). Read from the text as given, before any parsing
// has resolved the steps.
bool hasDotStep(const QString &address)
{
    // The path starts at the first "/" after "://"; text without "://" is scanned from its start.
    // An address with no "/" after the host has no steps.
    qsizetype start = address.indexOf(u"://"_s);
    start = start < 0 ? 0 : address.indexOf(u'/', start + 3);
    if (start < 0)
        return false;
    qsizetype end = address.size();
    // The query and fragment are cut off, so "?name=.." is not read as a step.
    for (const QChar c : {u'?', u'#'}) {
        const qsizetype at = address.indexOf(c, start);
        if (at >= 0)
            end = qMin(end, at);
    }
    const QStringList steps = address.mid(start, end - start).split(u'/');
    for (const QString &step : steps) {
        // Each step is percent-decoded first, so "%2E%2E" and "%2e." count as well.
        const QString decoded = QUrl::fromPercentEncoding(step.toLatin1());
        if (decoded == u"."_s || decoded == u".."_s)
            return true;
    }
    return false;
}

QString shown(const QUrl &url)
{
    // The user name and password are dropped from addresses shown in messages.
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

QString tokenMessage()
{
    return u"The site refused the request (HTTP 401 Unauthorized): the API token is missing or "
           "not valid. Set a valid token in the environment variable "_s +
           QString::fromUtf16(kTokenVariable) + u" or in the system keychain (service \""_s +
           QString::fromUtf16(kTokenKeychainService) + u"\", entry \""_s +
           QString::fromUtf16(kTokenKeychainKey) + u"\"), then try again."_s;
}

// Moves the finished temporary file over the target in one step.
bool replaceTarget(QTemporaryFile &temp, const QString &target, QString *error)
{
    // Closed first, so the whole body is flushed before the rename.
    temp.close();
    // On failure the temporary file keeps auto-removal, so it is deleted with its object and the
    // old target stays as it was.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        *error = u"Cannot write "_s + target;
        return false;
    }
    // After the move the name belongs to the target, which must not be removed with the temporary
    // object.
    temp.setAutoRemove(false);
    return true;
}

} // namespace

// Returns the seconds to wait, or -1 when the value is empty or unreadable. A number is capped:
// "7200" gives 3600, "-5" gives -1. A date gives its distance from now, clamped to 0..3600, so a
// date already past gives 0.
int ParseRetryAfter(const QByteArray &value, const QDateTime &now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    if (ok)
        return seconds < 0 ? -1 : int(qMin<qlonglong>(seconds, kMaxRetryAfterS));
    // HTTP dates are written "Wed, 21 Oct 2015 07:28:00 GMT".
    QDateTime when =
        QLocale::c().toDateTime(QString::fromLatin1(text), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
    // The parsed text carries no zone; its "GMT" makes it UTC. Any other form goes to Qt's RFC
    // 2822 parser.
    if (when.isValid())
        when.setTimeSpec(Qt::UTC);
    else
        when = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    return int(qBound(qint64(0), now.secsTo(when), qint64(kMaxRetryAfterS)));
}

// The default source reads the token anew each time the cache is empty.
TDMInternet::TDMInternet(DownloadContext context, RunControl &run)
    : m_context(context), m_run(run), m_curl(run), m_tokenSource([] { return ReadApiToken(); })
{
}

TDMInternet::~TDMInternet() = default;

bool TDMInternet::SSLLibrariesPresent()
{
    return QSslSocket::supportsSsl();
}

void TDMInternet::setStallTimeoutMs(int ms)
{
    m_limits.stallTimeoutMs = qMax(1, ms);
}

void TDMInternet::setTokenSource(std::function<QString()> source)
{
    m_tokenSource = std::move(source);
    // The cached token is dropped, so the next request asks the new source.
    m_token.reset();
}

bool TDMInternet::stopped() const
{
    // Stop is a change of the flag during this call: a download started
    // outside any long operation is not taken as stopped.
    return m_runningAtCall && !m_run.inProgress();
}

// Any other origin gets an empty token. The cached value is reused until ApiTokenChanges returns a
// different value or a refusal resets it. An unusable token is cached as empty, so the source is
// not asked again for every request.
QString TDMInternet::tokenFor(const QUrl &url)
{
    if (!sameOrigin(url, QUrl(SiteBase(m_context.site))))
        return {};
    if (m_tokenChanges != ApiTokenChanges()) {
        m_tokenChanges = ApiTokenChanges();
        m_token.reset();
    }
    if (!m_token) {
        const QString token = m_tokenSource ? m_tokenSource() : QString();
        m_token = IsUsableToken(token) ? token : QString();
    }
    return *m_token;
}

void TDMInternet::keepCallsDelay()
{
    // Only the monotonic clock is used for the wait; lastDownload is written for display.
    QElapsedTimer &last = m_context.lastDownloadClock;
    const qint64 delay = CallsDelayMs(m_context.wait, m_context.hiddenFeature);
    // The first download of a session (clock not yet started) and a zero delay do not wait.
    if (last.isValid() && delay > 0) {
        // Recomputed from the clock on each pass, so time already spent since the last download
        // counts: with a 5000 ms delay and 3000 ms elapsed, the wait is 2000 ms.
        for (qint64 left = delay - last.elapsed(); left > 0 && !stopped();
             left = delay - last.elapsed()) {
            m_run.waitMs(int(left));
            left = delay - last.elapsed();
            // A front end whose wait returned early (without Stop) still
            // gets the full delay, slice by slice.
            if (left > 0 && !stopped()) {
                m_run.processEvents();
                QThread::msleep(quint64(qMin<qint64>(left, kTickMs)));
            }
        }
    }
    // Restarted even after Stop, so the next delay runs from this request.
    last.start();
    m_context.lastDownload = QDateTime::currentDateTime();
}

bool TDMInternet::GetInetFile(const QString &sFileURL, const QString &sFileName, bool bDelete,
                              bool bNoCache)
{
    // A relative file name is taken in the program folder.
    const QString target = QDir(m_context.programFolder).absoluteFilePath(sFileName);
    // Airplane mode only checks that the file exists: nothing is deleted and nothing is fetched.
    if (m_context.airplaneMode)
        return QFileInfo::exists(target);
    // Removed before the request, so a failed download leaves no old file and the call returns
    // false.
    if (bDelete && QFileInfo::exists(target))
        QFile::remove(target);
    // Records whether a long operation runs now, so stopped can tell a Stop from a download made
    // outside one.
    m_runningAtCall = m_run.inProgress();
    // Success is judged by the file's presence, not by download's result; errors that end the
    // command reach the caller as exceptions.
    download(bNoCache ? AddRandomParam(sFileURL) : sFileURL, target);
    return QFileInfo::exists(target);
}

// Stall, deadline and oversize set an error text, and oversize is also marked permanent; None is
// treated like Stopped. writeError names the file and its error, shown only for WriteFailed.
HopResult AbortedHop(TransferAbort abort, const TransferLimits &limits, const QString &writeError)
{
    HopResult result;
    switch (abort) {
    case TransferAbort::None:
    case TransferAbort::Stopped:
        result.kind = HopResult::Kind::Stopped;
        break;
    case TransferAbort::Stalled:
        result.error = u"No data for %1 s"_s.arg(limits.stallTimeoutMs / 1000.0);
        break;
    case TransferAbort::Deadline:
        result.error = u"Not complete after %1 s"_s.arg(limits.deadlineMs / 1000.0);
        break;
    case TransferAbort::TooLarge:
        result.permanent = true;
        result.error = u"The answer is larger than %1 bytes"_s.arg(limits.maxBodyBytes);
        break;
    case TransferAbort::WriteFailed:
        result.kind = HopResult::Kind::WriteFailed;
        result.error = u"Cannot write "_s + writeError;
        break;
    }
    return result;
}

bool IsRateLimitAnswer(QByteArrayView head, qint64 bodyBytes)
{
    // True only for a short answer held whole in head: a non-empty body no longer than head, which
    // IsXmlDocumentHead accepts with root "error", and whose text contains "rate limit exceeded"
    // in any capitalisation.
    if (bodyBytes <= 0 || bodyBytes > head.size() || !IsXmlDocumentHead(head, "error"))
        return false;
    return QByteArray(head.data(), head.size()).toLower().contains("rate limit exceeded");
}

// The order matters. A 401 is a refusal before anything else. 429 and 503 are throttling before
// the 5xx rule would call them transient. A 2xx rate-limit document is throttling before it could
// pass as a document. A 3xx without a valid redirect, a 4xx other than 401, and any other status
// are missing.
AnswerClass ClassifyAnswer(const HopResult &hop)
{
    switch (hop.kind) {
    case HopResult::Kind::Stopped:
        return AnswerClass::Stopped;
    case HopResult::Kind::WriteFailed:
        return AnswerClass::WriteFailed;
    case HopResult::Kind::Failed:
        return hop.permanent ? AnswerClass::Missing : AnswerClass::Transient;
    case HopResult::Kind::Answered:
        break;
    }
    if (hop.status == 401)
        return AnswerClass::Refused;
    if (hop.status == 429 || hop.status == 503)
        return AnswerClass::Throttled;
    if (hop.status >= 200 && hop.status < 300 && hop.stored &&
        IsRateLimitAnswer(hop.head, hop.bodyBytes))
        return AnswerClass::Throttled;
    if (hop.status >= 500)
        return AnswerClass::Transient;
    if (hop.status >= 300 && hop.status < 400 && hop.redirect.isValid())
        return AnswerClass::Redirect;
    if (hop.status >= 200 && hop.status < 300 && hop.stored)
        return AnswerClass::Document;
    return AnswerClass::Missing;
}

// Makes one request and follows its redirects, leaving in hop the last address asked, which the
// messages show. The token is chosen anew at each hop, so a redirect to another host goes without
// it. Only a document replaces the target; any other answer leaves it as it was.
HopResult TDMInternet::fetchOnce(const QUrl &first, const QString &target, QUrl &hop)
{
    const bool useCurl = m_context.engineAlt;
    HopResult result;
    hop = first;
    for (int hops = 0;; ++hops) {
        const QString token = tokenFor(hop);
        if (useCurl) {
            // The temporary file sits in the target's folder, so the final rename stays on one
            // file system.
            QTemporaryFile temp(target + u".XXXXXX"_s);
            if (!temp.open())
                throw DownloadError(u"Cannot write "_s + target + u": "_s + temp.errorString());
            // Closed so that curl can open the name itself; auto-removal stays on until the body
            // is moved into place.
            temp.close();
            result = m_curl.ExeCurl_run(hop, temp.fileName(), token, m_limits,
                                        [this] { return stopped(); });
            // The size and the first kAnswerHeadBytes are read back for the rate-limit check in
            // ClassifyAnswer; only a stored 2xx body is read.
            if (result.stored && temp.open()) {
                result.bodyBytes = temp.size();
                result.head = temp.read(kAnswerHeadBytes);
                temp.close();
            }
            if (ClassifyAnswer(result) == AnswerClass::Document &&
                !replaceTarget(temp, target, &result.error))
                result.kind = HopResult::Kind::WriteFailed;
        } else {
            // QSaveFile writes to a file of its own and replaces the target only on commit;
            // without a commit the partial file is discarded.
            QSaveFile out(target);
            if (!out.open(QIODevice::WriteOnly))
                throw DownloadError(u"Cannot write "_s + target + u": "_s + out.errorString());
            result = builtinHop(hop, token, out);
            if (ClassifyAnswer(result) == AnswerClass::Document && !out.commit()) {
                result.kind = HopResult::Kind::WriteFailed;
                result.error = u"Cannot write "_s + target + u": "_s + out.errorString();
            }
        }
        if (ClassifyAnswer(result) != AnswerClass::Redirect)
            return result;
        // Resolved against the current hop; a redirect that is already absolute stays as it is.
        const QUrl next = hop.resolved(result.redirect);
        // A loop or a way off the web will not mend by asking again.
        if (!isWebUrl(next) || hops + 1 > kMaxRedirects) {
            // hops counts the redirects already followed, so kMaxRedirects redirects are followed
            // and one more fails.
            result.kind = HopResult::Kind::Failed;
            result.permanent = true;
            result.error =
                !isWebUrl(next) ? u"Redirected to "_s + shown(next) : u"Too many redirects"_s;
            return result;
        }
        hop = next;
    }
}

// Returns true when a document is in place, and false for a Stop or for an address it will not
// start with: not on the web, HTTPS without TLS support, or curl missing when curl is chosen.
// Errors that end the command are thrown. throttled and transient count retries separately, each
// against its own limit.
bool TDMInternet::download(const QString &url, const QString &target)
{
    const QUrl first(url, QUrl::TolerantMode);
    const bool useCurl = m_context.engineAlt;
    if (!isWebUrl(first))
        return false;
    if (hasDotStep(url))
        throw DocumentUnavailable(u"Not sent, a name in the address reads as a folder step: "_s +
                                  url);
    if (first.scheme() == u"https" && !SSLLibrariesPresent())
        return false;
    if (useCurl && !TDMcurl::CurlPresent())
        return false;

    for (int throttled = 0, transient = 0;;) {
        // The delay is kept before every attempt, retries included, so no request follows the last
        // one sooner than the calls delay.
        keepCallsDelay();
        if (stopped())
            return false;

        QUrl hop;
        const HopResult result = fetchOnce(first, target, hop);
        // The message for the failing cases: the status and last hop for an answer, the error text
        // otherwise.
        const QString what =
            result.kind == HopResult::Kind::Answered
                ? u"The site answered HTTP %1 for %2"_s.arg(result.status).arg(shown(hop))
                : u"Could not download "_s + shown(hop) + u": "_s + result.error;
        switch (ClassifyAnswer(result)) {
        case AnswerClass::Stopped:
            return false;
        case AnswerClass::Document:
            return true;
        case AnswerClass::Redirect: // fetchOnce follows every redirect
        case AnswerClass::Missing:
            throw DocumentUnavailable(what);
        case AnswerClass::WriteFailed:
            throw DownloadError(result.error);
        case AnswerClass::Refused:
            // Read again on the next request: the person may set a valid
            // token and try again without restarting the program.
            m_token.reset();
            throw DownloadError(tokenMessage());
        case AnswerClass::Transient: {
            // With m_transientRetries set to N, N pauses and N+1 attempts are made before giving
            // up.
            if (transient >= m_transientRetries)
                throw DocumentUnavailable(what, true);
            // The pause for each retry comes from m_transientPausesMs, the last entry repeating
            // once the list runs out; an empty list gives 2000 ms.
            const int pause = m_transientPausesMs.value(
                qMin<qsizetype>(transient, m_transientPausesMs.size() - 1), 2000);
            ++transient;
            waitTransient(pause);
            if (stopped())
                return false;
            continue;
        }
        case AnswerClass::Throttled: {
            if (throttled >= m_maxRetries)
                throw DownloadError(
                    u"The site is still refusing requests (%1) after %2 retries: %3. Try "
                    "again later, or raise the calls delay."_s
                        .arg(result.status == 429 || result.status == 503
                                 ? u"HTTP "_s + QString::number(result.status)
                                 : u"rate limit exceeded"_s)
                        .arg(m_maxRetries)
                        .arg(shown(hop)));
            // A Retry-After from the site wins, even 0; "120" waits 120000 ms. Otherwise the pause
            // comes from m_backoffMs by attempt, repeating its last entry, or is 30000 ms when the
            // list is empty.
            const int pause =
                result.retryAfterS >= 0
                    ? result.retryAfterS * 1000
                    : m_backoffMs.value(qMin<qsizetype>(throttled, m_backoffMs.size() - 1), 30000);
            ++throttled;
            // A zero pause skips the wait; the calls delay still comes first on the next pass.
            if (pause > 0)
                waitSiteBusy(pause, throttled);
            if (stopped())
                return false;
            continue;
        }
        }
    }
}

void TDMInternet::waitTransient(int pauseMs)
{
    // Waits in slices of at most one second, looking at Stop between them: 2500 ms waits 1000,
    // 1000, then 500.
    for (int left = pauseMs; left > 0 && !stopped();) {
        const int slice = qMin(left, 1000);
        m_run.waitMs(slice);
        left -= slice;
    }
}

void TDMInternet::waitSiteBusy(int pauseMs, int attempt)
{
    // Told second by second, so the person sees why nothing moves and how
    // long it lasts; Stop ends the wait at once.
    for (int left = pauseMs; left > 0 && !stopped();) {
        const int seconds = (left + 999) / 1000;
        m_run.setWaitStatus(
            u"The site is busy: waiting %1 s (try %2 of %3)"_s.arg(seconds).arg(attempt).arg(
                m_maxRetries));
        // The first slice is the part over whole seconds, then whole seconds follow. For 2500 ms
        // it shows 3 s and waits 500 ms, then shows 2 s and 1 s, waiting 1000 ms each.
        const int slice = left - (seconds - 1) * 1000;
        m_run.waitMs(slice);
        left -= slice;
    }
    // Cleared even after Stop, so the message does not stay on screen.
    m_run.setWaitStatus(QString());
}

HopResult TDMInternet::builtinHop(const QUrl &url, const QString &token, QSaveFile &out)
{
    HopResult result;
    // Made on first use and kept, so connections and the manager's cookies carry over between
    // requests.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    // Each hop is decided here, so the token never follows a redirect away.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", kAcceptHeader);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());

    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    using Abort = TransferAbort;
    Abort abort = Abort::None;
    bool storing = false;
    qint64 written = 0;
    QElapsedTimer sinceData;
    sinceData.start();
    QElapsedTimer total;
    total.start();

    // Reads all available data each time, so the reply's buffer does not grow; only a 2xx body is
    // kept. The first kAnswerHeadBytes also go to result.head for ClassifyAnswer. The size bound
    // is checked before writing, so a chunk that crosses it is not written.
    auto takeData = [&] {
        if (!reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (!storing || abort != Abort::None || chunk.isEmpty())
            return;
        written += chunk.size();
        if (result.head.size() < kAnswerHeadBytes)
            result.head += chunk.first(qMin(chunk.size(), kAnswerHeadBytes - result.head.size()));
        result.bodyBytes = written;
        if (written > m_limits.maxBodyBytes) {
            abort = Abort::TooLarge;
            reply->abort();
            return;
        }
        if (out.write(chunk) != chunk.size()) {
            abort = Abort::WriteFailed;
            result.error = out.errorString();
            reply->abort();
        }
    };
    // The status is known once the headers come; storing decides whether later data is written at
    // all, so the body of a 404 or of a redirect is read and dropped.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        storing = status >= 200 && status < 300;
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        sinceData.restart();
        takeData();
    });
    // Progress counts as data too, so a slow but moving answer is not taken as stalled.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&] { sinceData.restart(); });

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Once the reply has finished, the loop's quit is already on its way; no limit is checked
        // then.
        if (reply->isFinished())
            return;
        m_run.processEvents();
        if (stopped())
            abort = Abort::Stopped;
        else if (sinceData.elapsed() >= m_limits.stallTimeoutMs)
            abort = Abort::Stalled;
        else if (total.elapsed() >= m_limits.deadlineMs)
            abort = Abort::Deadline;
        if (abort != Abort::None)
            reply->abort();
    });
    tick.start();
    // The reply may finish before the loop starts; exec would then wait for a finished signal
    // already sent.
    if (!reply->isFinished())
        loop.exec();
    tick.stop();
    // Takes any data still buffered when the reply finished.
    takeData();

    const QNetworkReply::NetworkError error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // For a write failure, result.error holds the file's error text, set in takeData.
    if (abort != Abort::None)
        return AbortedHop(abort, m_limits, out.fileName() + u": "_s + result.error);
    // Errors below the content range are the connection's: no complete
    // answer came (refused, TLS, a body cut off), whatever the status said.
    const bool transportError =
        error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied ||
                                            (error >= QNetworkReply::ProtocolUnknownError &&
                                             error < QNetworkReply::InternalServerError));
    // An error with a 2xx status broke the body itself (a content coding
    // that could not be undone, say): what was stored is not the answer.
    if (transportError || result.status == 0 || (storing && error != QNetworkReply::NoError)) {
        // A reply with no HTTP status, such as a refused connection, fails here too.
        result.kind = HopResult::Kind::Failed;
        result.error = reply->errorString();
        return result;
    }
    result.kind = HopResult::Kind::Answered;
    // Qt gives the Location as the redirection target, resolved here against the address asked; a
    // 3xx without one has no redirect and is classed as missing.
    if (result.status >= 300 && result.status < 400) {
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (location.isValid())
            result.redirect = url.resolved(location);
    }
    // Read for every status, though download uses it only for an answer classed as throttled.
    result.retryAfterS =
        ParseRetryAfter(reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
    result.stored = storing;
    return result;
}

} // namespace tabulon
