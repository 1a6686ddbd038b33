/*
 * Runs a Python fake web server as a child process and exchanges everything with it through files
 * in a temporary folder. Documents live under root, named by their percent-encoded path and query;
 * rules.json holds the rules with a rising generation number; log.jsonl lists the requests served.
 * start launches the script and waits up to fifteen seconds for a "PORT n" line on its standard
 * output. stop closes its input and kills it if it has not ended within three seconds.
 */
#include "fakesite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tabulon::test {

namespace {

constexpr int kStartTimeoutMs = 15000;

QString python()
{
    // The system interpreter starts fastest; any python3 will do.
    if (QFileInfo(u"/usr/bin/python3"_s).isExecutable())
        return u"/usr/bin/python3"_s;
    return QStandardPaths::findExecutable(u"python3"_s);
}

} // namespace

FakeSite::FakeSite()
{
    QDir(m_dir.path()).mkpath(u"root"_s);
    // Writes an empty rules file at once, so the server finds one from its first start.
    setRules({});
}

FakeSite::~FakeSite()
{
    stop();
}

bool FakeSite::start()
{
    const QString interpreter = python();
    if (interpreter.isEmpty()) {
        m_error = u"python3 was not found"_s;
        return false;
    }
    m_process.setProgram(interpreter);
    m_process.setArguments({QStringLiteral(TABULON_FAKESITE_SCRIPT), u"--root"_s,
                            m_dir.filePath(u"root"_s), u"--rules"_s,
                            m_dir.filePath(u"rules.json"_s), u"--log"_s,
                            m_dir.filePath(u"log.jsonl"_s)});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted()) {
        m_error = u"The fake site could not be started: "_s + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    while (timer.elapsed() < kStartTimeoutMs) {
        // Waiting in 100 ms slices lets the loop notice the process ending, and the overall
        // timeout, between lines.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(100)) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            continue;
        }
        output += m_process.readLine();
        // A line is kept in output until its newline arrives; "PORT 8123\n" gives port 8123, while
        // a port that parses as 0 counts as failure.
        if (output.startsWith("PORT ") && output.endsWith('\n')) {
            m_port = quint16(output.mid(5).trimmed().toUInt());
            return m_port != 0;
        }
    }
    // The report carries everything read from standard output plus all of standard error, to show
    // why the server gave no port.
    m_error = u"The fake site did not report its port: "_s +
              QString::fromLocal8Bit(output + m_process.readAllStandardError());
    stop();
    return false;
}

void FakeSite::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the server's signal to end.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString FakeSite::base() const
{
    return u"http://127.0.0.1:"_s + QString::number(m_port);
}

QString FakeSite::otherBase() const
{
    // Same port under a different host name, so a test can reach the server by two distinct hosts.
    return u"http://localhost:"_s + QString::number(m_port);
}

void FakeSite::setDocument(const QString &pathAndQuery, const QByteArray &body)
{
    // The whole path and query becomes a single percent-encoded file name, so slashes and question
    // marks make no folders under root.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(pathAndQuery));
    QFile f(m_dir.filePath(u"root/"_s + name));
    if (f.open(QIODevice::WriteOnly))
        f.write(body);
}

void FakeSite::setRules(const QJsonArray &rules)
{
    QFile f(m_dir.filePath(u"rules.json"_s));
    if (f.open(QIODevice::WriteOnly))
        f.write(QJsonDocument(QJsonObject{{u"generation"_s, ++m_generation}, {u"rules"_s, rules}})
                    .toJson(QJsonDocument::Compact));
}

QList<FakeSite::Request> FakeSite::requests() const
{
    QList<Request> list;
    QFile f(m_dir.filePath(u"log.jsonl"_s));
    if (!f.open(QIODevice::ReadOnly))
        return list;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        // Blank or unparsable lines give an empty object and are skipped.
        if (o.isEmpty())
            continue;
        Request r;
        r.host = o.value(u"host"_s).toString();
        r.path = o.value(u"path"_s).toString();
        r.key = o.value(u"key"_s).toString();
        // Kept apart from authorization so that a missing header can be told from an empty one.
        r.hasAuthorization = o.value(u"authorization"_s).isString();
        r.authorization = o.value(u"authorization"_s).toString();
        r.accept = o.value(u"accept"_s).toString();
        r.cookie = o.value(u"cookie"_s).toString();
        list.append(r);
    }
    return list;
}

void FakeSite::clearRequests()
{
    // Deleting the log empties requests() until the server logs again.
    QFile::remove(m_dir.filePath(u"log.jsonl"_s));
}

} // namespace tabulon::test
