#include "loader/idlistline.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"

namespace tabulon {

namespace {
constexpr int kTextItems = 13;
constexpr int kFirstFlag = 8; // items 8 to 15
constexpr int kFlagsNeedItems = 15;
constexpr int kDateItem = 16;
} // namespace

QDate NoModificationDate()
{
    return QDate(1990, 1, 1);
}

IdListLine ParseIdListLine(const QString &line)
{
    IdListLine out;
    const QStringList all = SplitCommaText(line);
    out.itemCount = int(all.size());
    out.items = all.mid(0, kTextItems);
    while (out.items.size() < kTextItems)
        out.items.append(QString());
    if (out.itemCount >= kFlagsNeedItems) {
        for (int i = 0; i < int(out.flags.size()); ++i)
            out.flags[i] = IntegerOr(all.at(kFirstFlag - 1 + i), 0);
    }
    out.date = NoModificationDate();
    if (out.itemCount >= kDateItem) {
        const QDate d = ParseCompactDate(all.at(kDateItem - 1));
        if (d.isValid())
            out.date = d;
    }
    return out;
}

} // namespace tabulon
