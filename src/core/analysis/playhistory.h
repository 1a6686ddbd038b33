#pragma once

#include "common/playstat.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tabulon {

// One game's logged plays by date, as the table planner gathers them from a
// gamer's play log.
class TObjectHist
{
public:
    // Days from the most recent play to today, plus one.
    qint32 GG = 0;
    // Plays per date under "YYYY-MM-DD" (years of four digits), each key
    // once, in the order first added.
    QList<QPair<QString, TObjectInteger>> slDates;
    QString Name;

    // Adds iNum plays to the date's key, creating it with iNum when new.
    void Date_add(const QDate &dDate, int iNum);
    // The smallest and largest year among the keys (2147483647 and 0 when
    // there is none); the plays of all keys of a year. Keys that do not
    // start with a four-character integer are left out.
    int Year_min() const;
    int Year_max() const;
    int Year_get(int iPara) const;
};

// The counters of the "Games played" window: played, unplayed, their sum,
// and the played share as a whole percentage with "%" (halves to even);
// empty when there is no line at all.
struct PlayedCounts
{
    int played = 0;
    int unplayed = 0;
    int total = 0;
    QString percent;
};
PlayedCounts CountPlayed(int played, int unplayed);

// The game ID a line of the "Games played" lists names: the text between its
// first "(" and first ")" when that is an integer; 0 otherwise.
qint64 PlayedLineId(const QString &line);

} // namespace tabulon
