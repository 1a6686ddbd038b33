// The search-page reader on arbitrary text: it only ever gives numbers, at
// most four for every row.
#include "lists/pagescan.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const QStringList ids = tabulon::SearchPageIds(lines);
    const qsizetype rows = std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains(tabulon::kRowMarker);
    });
    if (ids.size() > 4 * rows)
        std::abort();
    for (const QString &id : ids) {
        if (id.isEmpty())
            std::abort();
        for (QChar c : id)
            if (c < u'0' || c > u'9')
                std::abort();
    }
    return 0;
}
