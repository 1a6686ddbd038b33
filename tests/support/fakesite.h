#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tabulon::test {

// The fake game site of tests/fakesite/ run as its own process on
// 127.0.0.1, so both download engines (the built-in client and a curl child
// process) reach it while the test waits. Documents and rules live in a
// temporary folder; every request is logged there.
class FakeSite
{
public:
    FakeSite();
    ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    // Starts the server and waits for its port; false (with the reason in
    // error()) when python3 is missing or the server did not come up.
    bool start();
    void stop();
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    // The server as the site's host, and the same server under another host
    // name (for the token checks).
    QString base() const;
    QString otherBase() const;

    // Serves body for "/path?query" (without the cache buster).
    void setDocument(const QString &pathAndQuery, const QByteArray &body);
    // The rules of tests/fakesite/fakesite.py, first match answers. Their
    // "times" counters start afresh with every call.
    void setRules(const QJsonArray &rules);

    struct Request
    {
        QString host;
        QString path;          // as requested, query included
        QString key;           // path and query without the cache buster
        QString authorization; // empty when not sent
        bool hasAuthorization = false;
        QString accept;
        QString cookie;
    };
    QList<Request> requests() const;
    int requestCount() const { return int(requests().size()); }
    void clearRequests();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    int m_generation = 0;
    QString m_error;
};

} // namespace tabulon::test
