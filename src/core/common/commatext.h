#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tabulon {

// Splits a line with the comma-text rule: commas separate, double quotes
// enclose ("" inside stands for one), and outside quotes characters from
// code 1 to the blank also end an item. "13, name, Catan" gives three items,
// "a b" two, "a,,b" three, "a," two.
QStringList SplitCommaText(QStringView line);
// The same rule with another separator (";" for the vote and play files).
QStringList SplitDelimitedText(QStringView line, QChar separator);

// Joins items with commas; an item holding a blank, a control character, a
// comma or a double quote is enclosed in double quotes with inner quotes
// doubled; an empty item is written as nothing.
QString JoinCommaText(const QStringList &items);

// Walks a line's items by the same rule one at a time, without building a
// list: the way to read a large file's lines fast.
//
//     CommaTextReader reader(line);
//     while (reader.next())
//         use(reader.item());
//
// item() is a view into the line, or into the reader's own buffer for a
// quoted item holding doubled quotes; it stays valid until the next call.
class CommaTextReader
{
public:
    explicit CommaTextReader(QStringView line, QChar separator = u',');
    // Moves to the next item; false when the line has no more.
    bool next();
    QStringView item() const { return m_item; }

private:
    void skipBlanks();
    void readItem();

    QStringView m_line;
    QChar m_separator;
    qsizetype m_pos = 0;
    bool m_done = false;
    bool m_trailingEmpty = false;
    QStringView m_item;
    QString m_buffer;
};

// The first item of a line by the comma-text rule (empty when none).
QString FirstCommaItem(QStringView line);
// The item at index, as SplitCommaText(line).value(index) gives it, without
// building the items before it.
QString CommaTextItem(QStringView line, qsizetype index);

} // namespace tabulon
