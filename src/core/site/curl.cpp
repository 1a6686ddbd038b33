/*
 * Runs the system's curl as a child process, one HTTP request per call, and turns what it leaves
 * behind into a HopResult. ExeCurl_run builds an argument list, passes any token on standard
 * input, then polls the process every kPollMs. While polling it copies standard output into the
 * body file and checks Stop, the stall time, the deadline and the size bound; any of these kills
 * the process. After a normal exit, readHeaderDump reads the header dump in the object's work
 * folder for the final status, Location and Retry-After. The work folder, and with it the cookie
 * jar, lasts as long as the object and is made again when it disappears.
 */
#include "site/curl.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "site/token.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The longest wait for output in one pass of the polling loop, so Stop and the limits are looked
// at about every 25 ms.
constexpr int kPollMs = 25;

qint64 sizeOf(const QString &file)
{
    // A file that is not there reads as size 0, so a header dump not yet written counts as no
    // change.
    return QFileInfo(file).size();
}

// The final answer's status, Location and Retry-After in a header dump: with
// several header blocks (interim answers) only the last one counts.
struct DumpedHeaders
{
    int status = 0;
    QString location;
    int retryAfterS = -1;
};

// Reads at most 1 MiB of the dump. Each line starting with "HTTP/" resets every field, so a dump
// of "HTTP/1.1 100 Continue", then "HTTP/1.1 302 Found" and "Location: /x", yields status 302 with
// that location. A file that cannot be opened gives status 0, which the caller takes as no answer.
DumpedHeaders readHeaderDump(const QString &dumpFile)
{
    DumpedHeaders headers;
    QFile f(dumpFile);
    if (!f.open(QIODevice::ReadOnly))
        return headers;
    const QList<QByteArray> lines = f.read(1 << 20).split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("HTTP/")) {
            headers = {};
            const QList<QByteArray> parts = line.split(' ');
            // The status is the second space-separated word; a status line without one, or with a
            // non-number there, gives 0.
            headers.status = parts.size() > 1 ? parts[1].toInt() : 0;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with the colon first, are not headers and are skipped.
        if (colon <= 0)
            continue;
        // Names are compared in lower case, so any capitalisation the server used matches.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "retry-after")
            headers.retryAfterS = ParseRetryAfter(value, QDateTime::currentDateTimeUtc());
        else if (name == "location")
            headers.location = QString::fromLatin1(value);
    }
    return headers;
}

} // namespace

TDMcurl::TDMcurl(RunControl &run) : m_run(run) {}

TDMcurl::~TDMcurl() = default;

bool TDMcurl::CurlPresent()
{
    return tabulon::CurlPresent();
}

bool TDMcurl::ensureWorkFolder()
{
    // A folder removed meanwhile (a clean-up of the temporary folder) is
    // made again rather than failing every later request.
    if (!m_work || !m_work->isValid() || !QFileInfo::exists(m_work->path()))
        m_work = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + u"/"_s + QString::fromLatin1(kCurlWorkPrefix) + u"XXXXXX"_s);
    // False leaves no place for headers and cookies; ExeCurl_run reports it as a write failure.
    return m_work->isValid();
}

// Missing curl and a failed start return with only an error text; a missing work folder or an
// unwritable body file return WriteFailed. --max-time gets deadlineMs rounded up to whole seconds
// (2500 ms gives 3), so curl's own limit never ends a request before the loop's deadline would.
HopResult TDMcurl::ExeCurl_run(const QUrl &url, const QString &bodyFile, const QString &token,
                               const TransferLimits &limits, const std::function<bool()> &stopped)
{
    HopResult result;
    const QString program = QStandardPaths::findExecutable(u"curl"_s);
    if (program.isEmpty()) {
        result.error = u"curl was not found"_s;
        return result;
    }
    if (!ensureWorkFolder()) {
        result.kind = HopResult::Kind::WriteFailed;
        result.error = u"No temporary folder for curl"_s;
        return result;
    }
    QFile body(bodyFile);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.kind = HopResult::Kind::WriteFailed;
        result.error = u"Cannot write "_s + bodyFile + u": "_s + body.errorString();
        return result;
    }
    const QString headers = m_work->filePath(u"headers.txt"_s);
    const QString cookies = m_work->filePath(u"cookies.txt"_s);
    // A dump left by the previous request must not pass for this one's headers, nor its size for
    // fresh data.
    QFile::remove(headers);

    // The body comes through a pipe, unbuffered, so that every byte counts
    // for the stall rule and the size bound as it arrives.
    QStringList args{u"--compressed"_s, u"--silent"_s, u"--show-error"_s, u"--no-buffer"_s,
                     // Only the web: an address from a document must not read
                     // local files or talk to other services.
                     u"--proto"_s, u"=http,https"_s, u"--dump-header"_s, headers, u"--max-time"_s,
                     QString::number((limits.deadlineMs + 999) / 1000), u"--cookie"_s, cookies,
                     u"--cookie-jar"_s, cookies};
    // With "@-", curl reads this extra header line from standard input, where the token is written
    // once curl has started.
    if (!token.isEmpty())
        args << u"--header"_s << u"@-"_s;
    // --url keeps an address that starts with "-" from reading as an option.
    args << u"--url"_s << QString::fromLatin1(url.toEncoded());
    // The token never shows here, since it travels on standard input.
    m_lastArguments = args;

    QProcess curl;
    // The token reaches curl on standard input only; a child's environment
    // can be read by every process of the same user.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that curl does not inherit the token through the environment variable it can be
    // set in.
    environment.remove(QString::fromUtf16(kTokenVariable));
    curl.setProcessEnvironment(environment);
    curl.setProgram(program);
    curl.setArguments(args);
    curl.start();
    if (!curl.waitForStarted()) {
        result.error = u"curl could not be started: "_s + curl.errorString();
        return result;
    }
    if (!token.isEmpty())
        curl.write("Authorization: Bearer " + token.toLatin1() + '\n');
    // Closing standard input ends curl's read of "@-"; it also gives an end of input when no token
    // was written.
    curl.closeWriteChannel();

    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceData;
    sinceData.start();
    // Growth of the header dump counts as progress too, so an answer whose headers still arrive is
    // not taken as stalled.
    qint64 headerBytes = 0;
    qint64 written = 0;
    using Abort = TransferAbort;
    Abort abort = Abort::None;
    // Copies whatever curl has written so far. After an abort, further output is read and dropped.
    // Crossing maxBodyBytes aborts before the chunk is written, so the file never holds more than
    // the bound.
    const auto drain = [&] {
        const QByteArray chunk = curl.readAllStandardOutput();
        if (chunk.isEmpty() || abort != Abort::None)
            return;
        sinceData.restart();
        written += chunk.size();
        if (written > limits.maxBodyBytes)
            abort = Abort::TooLarge;
        else if (body.write(chunk) != chunk.size())
            abort = Abort::WriteFailed;
    };
    while (curl.state() != QProcess::NotRunning) {
        curl.waitForReadyRead(kPollMs);
        drain();
        // Keeps the front end responsive, and lets a Stop reach the stopped callback.
        m_run.processEvents();
        if (const qint64 now = sizeOf(headers); now != headerBytes) {
            headerBytes = now;
            sinceData.restart();
        }
        // Only the first reason is kept; Stop is checked before the stall time, and the stall time
        // before the deadline.
        if (abort == Abort::None) {
            if (stopped && stopped())
                abort = Abort::Stopped;
            else if (sinceData.elapsed() >= limits.stallTimeoutMs)
                abort = Abort::Stalled;
            else if (total.elapsed() >= limits.deadlineMs)
                abort = Abort::Deadline;
        }
        if (abort != Abort::None) {
            // Waiting after the kill lets the process end before the body file is closed.
            curl.kill();
            curl.waitForFinished();
            break;
        }
    }
    // On a natural end the last output may still be in the pipe, so it is drained once more after
    // curl finishes.
    if (abort == Abort::None) {
        curl.waitForFinished();
        drain();
    }
    body.close();

    if (abort != Abort::None)
        return AbortedHop(abort, limits, bodyFile + u": "_s + body.errorString());
    // A non-zero exit (a name not resolved, a refused connection, curl's own --max-time) is
    // reported with curl's error text, or with its exit code when it printed nothing.
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(curl.readAllStandardError()).trimmed();
        if (result.error.isEmpty())
            result.error = u"curl ended with code %1"_s.arg(curl.exitCode());
        return result;
    }
    const DumpedHeaders answer = readHeaderDump(headers);
    // Status 0 means no status line was dumped: no answer reached curl.
    if (answer.status == 0) {
        result.error = u"No answer"_s;
        return result;
    }
    result.kind = HopResult::Kind::Answered;
    result.status = answer.status;
    // Only a 3xx with a Location becomes a redirect, resolved against the address asked, so a
    // relative "/x" keeps the same host.
    if (!answer.location.isEmpty() && result.status >= 300 && result.status < 400)
        result.redirect = url.resolved(QUrl(answer.location));
    result.retryAfterS = answer.retryAfterS;
    // Only a 2xx body is marked stored; for any other status the file written is left for the
    // caller to discard.
    result.stored = result.status >= 200 && result.status < 300;
    return result;
}

} // namespace tabulon
