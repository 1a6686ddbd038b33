/*
 * Records each request and deletes the target first when asked. It then writes the body picked by
 * serve (given the 1-based call count) or else by the bodies table, and reports success only if
 * the file exists afterwards.
 */
#include "fakedownloader.h"

#include <QFile>

namespace tabulon::test {

bool FakeDownloader::GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                                 bool noCache)
{
    requests.append({url, fileName, deleteFirst, noCache});
    if (deleteFirst)
        QFile::remove(fileName);
    std::optional<QByteArray> body;
    if (serve)
        body = serve(url, int(requests.size()));
    else if (bodies.contains(url))
        body = bodies.value(url);
    if (body) {
        QFile f(fileName);
        if (f.open(QIODevice::WriteOnly))
            f.write(*body);
    }
    return QFile::exists(fileName);
}

} // namespace tabulon::test
