#pragma once

#include "site/downloader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

namespace tabulon::test {

// A Downloader for tests: answers addresses from a table of bodies (or a
// function), records every request, and never touches the network.
class FakeDownloader : public Downloader
{
public:
    bool GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                     bool noCache) override;

    struct Request
    {
        QString url;
        QString fileName;
        bool deleteFirst;
        bool noCache;
    };
    QList<Request> requests;
    // Body served for an exact address; addresses not here fail (no file).
    QMap<QString, QByteArray> bodies;
    // When set, decides the body of every request instead (nullopt: fail).
    std::function<std::optional<QByteArray>(const QString &url, int call)> serve;
};

} // namespace tabulon::test
