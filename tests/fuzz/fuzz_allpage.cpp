// The bulk ranked listing's page reader on arbitrary text: every game key
// is a number, a comma and "B" or "E", and a year comes only from a year
// marker.
#include "lists/pagescan.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line is the page number the page is read as.
    const qsizetype end = text.indexOf(u'\n');
    const int page = text.left(end < 0 ? 0 : end).toInt();
    const tabulon::AllPage read =
        tabulon::ScanAllPage(text.mid(end < 0 ? 0 : end + 1).split(u'\n'), page);
    for (const tabulon::AllPageGame &game : read.games) {
        const qsizetype comma = game.key.indexOf(u',');
        if (comma <= 0 || game.key.size() != comma + 2)
            std::abort();
        const QChar kind = game.key.back();
        if (kind != u'B' && kind != u'E')
            std::abort();
        for (qsizetype i = 0; i < comma; ++i)
            if (game.key[i] < u'0' || game.key[i] > u'9')
                std::abort();
        if (game.year >= 0 && !text.contains(QStringLiteral("<span class='smallerfont dull'>(")))
            std::abort();
    }
    return 0;
}
