/*
 * Keeps one game's plays per day and sums them per year from the day keys. CountPlayed and
 * PlayedLineId compute the counters of the "Games played" window and the game ID in each of its
 * lines.
 */
#include "analysis/playhistory.h"

#include "common/textutil.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon {

void TObjectHist::Date_add(const QDate &dDate, int iNum)
{
    // Month and day are padded to two digits: 5 March 2023 gives "2023-03-05".
    const QString key = QString::number(dDate.year()) + u'-' +
                        PadLeft(QString::number(dDate.month()), 2, u"0"_s) + u'-' +
                        PadLeft(QString::number(dDate.day()), 2, u"0"_s);
    // A linear search keeps each key once; an existing key gets iNum added.
    for (auto &[date, count] : slDates) {
        if (date == key) {
            count.IncVal(iNum);
            return;
        }
    }
    slDates.append({key, TObjectInteger(iNum)});
}

namespace {

std::optional<int> KeyYear(const QString &key)
{
    return ParseInteger(QStringView(key).left(4));
}

} // namespace

int TObjectHist::Year_min() const
{
    int year = std::numeric_limits<qint32>::max();
    for (const auto &entry : slDates)
        if (const auto y = KeyYear(entry.first))
            year = std::min(year, *y);
    return year;
}

int TObjectHist::Year_max() const
{
    int year = 0;
    for (const auto &entry : slDates)
        if (const auto y = KeyYear(entry.first))
            year = std::max(year, *y);
    return year;
}

int TObjectHist::Year_get(int iPara) const
{
    TObjectInteger sum;
    for (const auto &entry : slDates)
        if (KeyYear(entry.first) == iPara)
            sum.IncVal(entry.second.Number);
    return sum.Number;
}

PlayedCounts CountPlayed(int played, int unplayed)
{
    PlayedCounts c{played, unplayed, played + unplayed, QString()};
    // With no line at all the percent stays empty. Example: 1 of 3 is 33.33, which gives "33%".
    if (c.total != 0)
        c.percent = QString::number(Round(played * 100.0 / c.total)) + u'%';
    return c;
}

qint64 PlayedLineId(const QString &line)
{
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = line.indexOf(u')');
    // A missing bracket, or ")" before "(", gives 0. "Name (13)" gives 13.
    if (open < 0 || close < 0 || close < open)
        return 0;
    return ParseInteger(QStringView(line).mid(open + 1, close - open - 1)).value_or(0);
}

} // namespace tabulon
