// The game filter on arbitrary input: every line but the last is a
// condition, the last line is the result line they are matched against.
#include "consumers/filterexpr.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList fields = {QStringLiteral("id"),       QStringLiteral("name"),
                                       QStringLiteral("designer"), QStringLiteral("yearpublished"),
                                       QStringLiteral("average"),  QStringLiteral("image"),
                                       QStringLiteral("category"), QStringLiteral("count")};
    // Every other input runs under a comma-decimal locale.
    static const QLocale comma(QLocale::German, QLocale::Germany);
    static const QLocale dot = QLocale::c();
    QLocale::setDefault(size % 2 ? comma : dot);

    QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const QString line = lines.takeLast();
    tabulon::CheckGameFilter(lines);
    tabulon::GameFilter_Match(line, lines, fields);
    if (!lines.isEmpty()) {
        tabulon::GameFilter_Eval(lines.first());
        tabulon::GameFilter_Compare(lines.first());
    }
    return 0;
}
