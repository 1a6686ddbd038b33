/*
 * Counts the games the user owned over time. BuyingHistory reads each game's "st_owned" status and
 * "last_modified" date into an OwnedHistory. That map adds up a change per day under a compact
 * date key, and UpdateChart turns the changes into a running total that starts from Base.
 */
#include "analysis/historychart.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"

using namespace Qt::StringLiterals;

namespace tabulon {

void OwnedHistory::Data_owned(const QDate &dDate, bool bOwn)
{
    // A day not yet seen starts at 0 through operator[].
    int &change = slDate[CompactDate(dDate)];
    if (bOwn) {
        ++change;
    } else {
        // A game not owned now counts as owned until its date, so Base rises by one and that day
        // drops by one. Example: one game owned on day A and one dropped on a later day B give
        // Base 1 and the points A: 2, B: 1.
        --change;
        ++Base;
    }
}

QList<HistoryPoint> OwnedHistory::UpdateChart() const
{
    QList<HistoryPoint> points;
    int running = Base;
    // The map's text order is the date order of the YYYYMMDD keys.
    for (const auto &[key, change] : slDate) {
        running += change;
        points.append({ParseCompactDate(key), running});
    }
    return points;
}

QDate ReadShortDate(const QString &text, const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text.trimmed(), format);
    // A two-digit year read as 1900–1949 moves a century on: "49" becomes 2049, while "50" stays
    // 1950.
    if (date.isValid() && !format.contains(u"yyyy"_s) && date.year() < 1950)
        date = date.addYears(100);
    return date;
}

OwnedHistory BuyingHistory(const QStringList &gameList, const QLocale &locale)
{
    OwnedHistory history;
    if (gameList.isEmpty())
        return history;
    const QStringList header = SplitCommaText(gameList.first());
    const qsizetype owned = header.indexOf(u"st_owned"_s);
    const qsizetype modified = header.indexOf(u"last_modified"_s);
    if (owned < 0 || modified < 0)
        return history;
    const qsizetype needed = std::max(owned, modified);
    for (qsizetype i = 1; i < gameList.size(); ++i) {
        const QStringList fields = SplitCommaText(gameList.at(i));
        // A line too short to hold both columns is skipped.
        if (fields.size() <= needed)
            continue;
        const std::optional<int> status = ParseInteger(fields.at(owned));
        const QDate date = ReadShortDate(fields.at(modified), locale);
        if (status && date.isValid())
            history.Data_owned(date, *status == 1);
    }
    return history;
}

} // namespace tabulon
