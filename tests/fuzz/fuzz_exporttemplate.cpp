// The export template and the catalogue with Italian labels on arbitrary
// input: the lines before a line "---" are the template, those after it the
// result file (its header first).
#include "consumers/exports.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const qsizetype split = lines.indexOf(QStringLiteral("---"));
    const QStringList templ = split < 0 ? lines : lines.mid(0, split);
    const QStringList result =
        split < 0 ? QStringList{QStringLiteral("id,name"), QStringLiteral("1,\"A {{1}} §\"")}
                  : lines.mid(split + 1);
    const QStringList out = tabulon::ApplyExportTemplate(templ, result);
    // Once per game, whatever the markers and values hold.
    Q_ASSERT(out.size() == templ.size() * std::max<qsizetype>(0, result.size() - 1));
    const QStringList dezu = tabulon::DezuLines(result);
    Q_ASSERT(dezu.size() == 7 * std::max<qsizetype>(0, result.size() - 1));
    return 0;
}
