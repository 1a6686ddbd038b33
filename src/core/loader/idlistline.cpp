/*
 * Splits one comma-text ID-list line into thirteen texts, eight integer status flags and a
 * modification date, giving every part the line is too short to hold its default.
 */
#include "loader/idlistline.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"

namespace tabulon {

namespace {
// Thirteen texts, since Poster is item 13 at index 12. The assert ties the status span, items 8 to
// 15, to the eight flags.
constexpr qsizetype kTextItems = IndexOf(IdListItem::Poster) + 1;
static_assert(IndexOf(IdListItem::LastStatus) - IndexOf(IdListItem::FirstStatus) + 1 ==
              qsizetype(std::tuple_size_v<decltype(IdListLine::flags)>));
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
    // Needs index 14 present, so at least 15 items. A 14-item line keeps every flag at 0, and each
    // flag that is not a number becomes 0.
    if (out.itemCount > IndexOf(IdListItem::LastStatus)) {
        for (int i = 0; i < int(out.flags.size()); ++i)
            out.flags[i] = IntegerOr(all.at(IndexOf(IdListItem::FirstStatus) + i), 0);
    }
    out.date = NoModificationDate();
    if (out.itemCount > IndexOf(IdListItem::Modified)) {
        const QDate d = ParseCompactDate(all.at(IndexOf(IdListItem::Modified)));
        if (d.isValid())
            out.date = d;
    }
    return out;
}

} // namespace tabulon
