#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace tabulon {

// One line of the ID list as the game loader reads it. items[0] is item 1
// (the ID); the thirteen texts are always there, empty when the line is
// shorter.
struct IdListLine
{
    QStringList items;
    // Items 8 to 15 as integers: the collection statuses of a line written
    // with exported statuses. All 0 unless the line has at least 15 items.
    std::array<int, 8> flags{};
    // Item 16 (YYYYMMDD); 1990-01-01 when missing or not a date.
    QDate date;
    int itemCount = 0;

    // Item n counted from 1, as on the ID-list line (empty beyond 13).
    QString item(int n) const { return items.value(n - 1); }
};

// The date that stands for "no modification date known".
QDate NoModificationDate();

IdListLine ParseIdListLine(const QString &line);

} // namespace tabulon
