#include "site/curl.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "site/token.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr int kPollMs = 25;

qint64 sizeOf(const QString &file)
{
    return QFileInfo(file).size();
}

// The Retry-After of the last answer in a header dump: with several header
// blocks (interim answers) only the final one counts.
int retryAfterFromDump(const QString &dumpFile)
{
    QFile f(dumpFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int seconds = -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("HTTP/"))
            seconds = -1;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "retry-after")
            seconds =
                ParseRetryAfter(line.mid(colon + 1).trimmed(), QDateTime::currentDateTimeUtc());
    }
    return seconds;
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
    if (!m_work)
        m_work = std::make_unique<QTemporaryDir>();
    return m_work->isValid();
}

HopResult TDMcurl::ExeCurl_run(const QUrl &url, const QString &bodyFile, const QString &token,
                               int stallTimeoutMs, const std::function<bool()> &stopped)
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
    const QString headers = m_work->filePath(u"headers.txt"_s);
    const QString cookies = m_work->filePath(u"cookies.txt"_s);
    QFile::remove(headers);

    QStringList args{u"--compressed"_s, u"--silent"_s, u"--show-error"_s,
                     // Only the web: an address from a document must not read
                     // local files or talk to other services.
                     u"--proto"_s, u"=http,https"_s, u"--dump-header"_s, headers, u"--output"_s,
                     bodyFile, u"--write-out"_s, u"%{http_code}\\n%{redirect_url}\\n"_s,
                     u"--cookie"_s, cookies, u"--cookie-jar"_s, cookies};
    if (!token.isEmpty())
        args << u"--header"_s << u"@-"_s;
    // --url keeps an address that starts with "-" from reading as an option.
    args << u"--url"_s << QString::fromLatin1(url.toEncoded());
    m_lastArguments = args;

    QProcess curl;
    // The token reaches curl on standard input only; a child's environment
    // can be read by every process of the same user.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    curl.closeWriteChannel();

    QElapsedTimer sinceData;
    sinceData.start();
    qint64 seen = 0;
    while (curl.state() != QProcess::NotRunning && !curl.waitForFinished(kPollMs)) {
        m_run.processEvents();
        const qint64 now = sizeOf(bodyFile) + sizeOf(headers);
        if (now != seen) {
            seen = now;
            sinceData.restart();
        }
        const bool stop = stopped && stopped();
        if (stop || sinceData.elapsed() >= stallTimeoutMs) {
            curl.kill();
            curl.waitForFinished();
            if (stop) {
                result.kind = HopResult::Kind::Stopped;
            } else {
                result.error = u"No data for %1 s"_s.arg(stallTimeoutMs / 1000.0);
            }
            return result;
        }
    }

    const QStringList written =
        QString::fromUtf8(curl.readAllStandardOutput()).split(u'\n', Qt::KeepEmptyParts);
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(curl.readAllStandardError()).trimmed();
        if (result.error.isEmpty())
            result.error = u"curl ended with code %1"_s.arg(curl.exitCode());
        return result;
    }
    result.kind = HopResult::Kind::Answered;
    result.status = written.value(0).trimmed().toInt();
    const QString location = written.value(1).trimmed();
    if (!location.isEmpty() && result.status >= 300 && result.status < 400)
        result.redirect = QUrl(location, QUrl::StrictMode);
    result.retryAfterS = retryAfterFromDump(headers);
    // Whatever else the site answers is kept like data, as curl always did;
    // the placeholder and validation rules then judge it.
    result.stored = !IsRefusalStatus(result.status) && !result.redirect.isValid();
    return result;
}

} // namespace tabulon
