// The comma-text reader on arbitrary lines. Reading one item must give what
// splitting the whole line gives at that place, and writing the items and
// reading them again must give them back.
#include "common/commatext.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList items = tabulon::SplitCommaText(line);
    // A few places, not every one: each read walks the line from its start.
    for (const qsizetype i :
         {qsizetype(0), qsizetype(1), items.size() / 2, items.size() - 1, items.size()}) {
        if (i >= 0 && tabulon::CommaTextItem(line, i) != items.value(i))
            std::abort();
    }
    if (tabulon::FirstCommaItem(line) != items.value(0))
        std::abort();
    // A lone empty item is written as nothing, which reads back as no item.
    if (!(items.size() == 1 && items.first().isEmpty()) &&
        tabulon::SplitCommaText(tabulon::JoinCommaText(items)) != items)
        std::abort();
    return 0;
}
