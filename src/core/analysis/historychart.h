#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <map>

namespace tabulon {

// One point of the buying history: the games owned after that day.
struct HistoryPoint
{
    QDate date;
    int owned = 0;
};

// How many games the user owned over time, from each game's collection
// status and last-modified date.
class OwnedHistory
{
public:
    // Base: the games not owned now, taken as owned from the start until
    // their date.
    int Base = 0;
    // Date key (YYYYMMDD) to that day's change.
    std::map<QString, int> slDate;

    void Data_owned(const QDate &dDate, bool bOwn);
    // The running count from Base, one point per date in ascending order.
    QList<HistoryPoint> UpdateChart() const;
};

// The history of a game list (header first): every game line with an
// integer "st_owned" and a "last_modified" that reads as a date in the
// locale's short format. Empty when either column is missing.
OwnedHistory BuyingHistory(const QStringList &gameList, const QLocale &locale = QLocale());

// A date in the locale's short format; a two-digit year is taken between
// 1950 and 2049. Invalid when the text is no date.
QDate ReadShortDate(const QString &text, const QLocale &locale = QLocale());

} // namespace tabulon
