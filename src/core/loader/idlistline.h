#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace tabulon {

// The items of an ID-list line, numbered from 1 as in the line layouts. What
// an item holds depends on the source that wrote the line: items 8 to 13 are
// geeklist data on geeklist lines and collection statuses (8 to 15) on
// collection lines written with exported statuses.
enum class IdListItem : int {
    Id = 1,
    Rating = 2, // the user's rating, "N/A" when unrated
    Image = 3,  // the user's own picture address
    Thumbnail = 4,
    Comment = 5,
    CollectionId = 6,
    Users = 7, // the user name(s) of a collection line
    GeeklistText = 8,
    Thumbs = 9,
    Sold = 10,
    Price = 11,
    Currency = 12,
    Poster = 13,
    FirstStatus = 8,
    LastStatus = 15,
    Modified = 16, // YYYYMMDD
};

// Where an item sits in the list of a split line.
constexpr qsizetype IndexOf(IdListItem item)
{
    return qsizetype(item) - 1;
}

// One line of the ID list as the game loader reads it: the thirteen texts
// are always there, empty when the line is shorter.
struct IdListLine
{
    QStringList items;
    // Items 8 to 15 as integers: the collection statuses of a line written
    // with exported statuses. All 0 unless the line has at least 15 items.
    std::array<int, 8> flags{};
    // Item 16 (YYYYMMDD); 1990-01-01 when missing or not a date.
    QDate date;
    int itemCount = 0;

    // An item of the first thirteen (empty beyond them).
    QString item(IdListItem which) const { return items.value(IndexOf(which)); }
    QString id() const { return item(IdListItem::Id); }
    QString rating() const { return item(IdListItem::Rating); }
    QString image() const { return item(IdListItem::Image); }
    QString thumbnail() const { return item(IdListItem::Thumbnail); }
    QString comment() const { return item(IdListItem::Comment); }
    QString collectionId() const { return item(IdListItem::CollectionId); }
    QString users() const { return item(IdListItem::Users); }
    QString geeklistText() const { return item(IdListItem::GeeklistText); }
    QString thumbs() const { return item(IdListItem::Thumbs); }
    QString sold() const { return item(IdListItem::Sold); }
    QString price() const { return item(IdListItem::Price); }
    QString currency() const { return item(IdListItem::Currency); }
    QString poster() const { return item(IdListItem::Poster); }
};

// The date that stands for "no modification date known".
QDate NoModificationDate();

IdListLine ParseIdListLine(const QString &line);

} // namespace tabulon
