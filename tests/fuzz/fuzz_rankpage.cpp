// The ranking-page reader on arbitrary text, for every genre: one entry per
// row, each a number or empty.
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
    const qsizetype rows = std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains(tabulon::kRowMarker);
    });
    for (int genre = 0; genre < tabulon::kGenreCount; ++genre) {
        const QStringList ids = tabulon::RankPageRowIds(lines, static_cast<tabulon::Genre>(genre));
        if (ids.size() != rows)
            std::abort();
        for (const QString &id : ids)
            for (QChar c : id)
                if (c < u'0' || c > u'9')
                    std::abort();
    }
    return 0;
}
