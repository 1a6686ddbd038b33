// The report's element condition on arbitrary input: the first line is the
// condition, the others the values of the columns a, b and c.
#include "consumers/filterexpr.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QLocale comma(QLocale::German, QLocale::Germany);
    static const QLocale dot = QLocale::c();
    QLocale::setDefault(size % 2 ? comma : dot);

    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const auto value = [&](QStringView name) -> QString {
        if (name.compare(u"a", Qt::CaseInsensitive) == 0)
            return lines.value(1);
        if (name.compare(u"b", Qt::CaseInsensitive) == 0)
            return lines.value(2);
        if (name.compare(u"c", Qt::CaseInsensitive) == 0)
            return lines.value(3);
        return QString();
    };
    tabulon::ReportConditionHolds(lines.first(), value);
    return 0;
}
