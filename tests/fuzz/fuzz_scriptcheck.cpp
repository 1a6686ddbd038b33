// The script check and the script line split on arbitrary text. The check
// says "Script OK" exactly when it finds nothing else, every finding names
// its line, and a line without quotes splits back into itself.
#include "lists/script.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    const QStringList findings = tabulon::CheckScript(lines);
    if (findings.isEmpty())
        std::abort();
    const bool ok = findings.first() == QStringLiteral("Script OK");
    if (ok && findings.size() != 1)
        std::abort();
    for (const QString &finding : findings) {
        if (!ok && !finding.startsWith(QStringLiteral("Line ")))
            std::abort();
    }
    for (const QString &line : lines) {
        const QStringList fields = tabulon::SplitScriptLine(line);
        if (fields.isEmpty())
            std::abort();
        if (!line.contains(u'"') && fields.join(u',') != line)
            std::abort();
    }
    return 0;
}
