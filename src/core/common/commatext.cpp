#include "common/commatext.h"

namespace tabulon {

namespace {
inline bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads one item starting at pos (after leading blanks were skipped) and
// returns it; pos ends on the character after the item.
QString readItem(QStringView line, qsizetype &pos, QChar separator = u',')
{
    const qsizetype n = line.size();
    if (pos < n && line[pos] == u'"') {
        // Copied a stretch at a time: a result line's description can be
        // hundreds of characters long.
        QString item;
        ++pos;
        for (;;) {
            const qsizetype quote = line.indexOf(u'"', pos);
            if (quote < 0) {
                item += line.sliced(pos); // unterminated quote: the rest of the line
                pos = n;
                return item;
            }
            item += line.sliced(pos, quote - pos);
            if (quote + 1 < n && line[quote + 1] == u'"') {
                item += u'"';
                pos = quote + 2;
                continue;
            }
            pos = quote + 1;
            return item;
        }
    }
    const qsizetype start = pos;
    while (pos < n && line[pos] != separator && !isBlankOrControl(line[pos]))
        ++pos;
    return line.mid(start, pos - start).toString();
}
// Moves pos past one item as readItem reads it, without building it.
void skipItem(QStringView line, qsizetype &pos, QChar separator = u',')
{
    const qsizetype n = line.size();
    if (pos < n && line[pos] == u'"') {
        ++pos;
        for (;;) {
            const qsizetype quote = line.indexOf(u'"', pos);
            if (quote < 0) {
                pos = n;
                return;
            }
            if (quote + 1 < n && line[quote + 1] == u'"') {
                pos = quote + 2;
                continue;
            }
            pos = quote + 1;
            return;
        }
    }
    while (pos < n && line[pos] != separator && !isBlankOrControl(line[pos]))
        ++pos;
}
} // namespace

QString CommaTextItem(QStringView line, qsizetype index)
{
    // The walk of SplitCommaText, reading only the item asked for.
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n && isBlankOrControl(line[pos]))
        ++pos;
    if (pos >= n || index < 0)
        return QString();
    for (qsizetype current = 0;; ++current) {
        if (current == index)
            return readItem(line, pos);
        skipItem(line, pos);
        while (pos < n && isBlankOrControl(line[pos]))
            ++pos;
        if (pos >= n)
            return QString();
        if (line[pos] == u',') {
            ++pos;
            while (pos < n && isBlankOrControl(line[pos]))
                ++pos;
            if (pos >= n)
                return QString(); // the trailing empty item, or none
        }
    }
}

QStringList SplitDelimitedText(QStringView line, QChar separator)
{
    QStringList items;
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n && isBlankOrControl(line[pos]))
        ++pos;
    if (pos >= n)
        return items;
    for (;;) {
        items.append(readItem(line, pos, separator));
        while (pos < n && isBlankOrControl(line[pos]))
            ++pos;
        if (pos >= n)
            break;
        if (line[pos] == separator) {
            ++pos;
            while (pos < n && isBlankOrControl(line[pos]))
                ++pos;
            if (pos >= n) {
                items.append(QString()); // a trailing separator adds an empty item
                break;
            }
        }
        // Text right after a closing quote, or after a blank, starts an item.
    }
    return items;
}

QStringList SplitCommaText(QStringView line)
{
    return SplitDelimitedText(line, u',');
}

QString JoinCommaText(const QStringList &items)
{
    QString out;
    bool first = true;
    for (const QString &item : items) {
        if (!first)
            out += u',';
        first = false;
        bool needsQuotes = false;
        for (QChar c : item) {
            if (c.unicode() <= 32 || c == u',' || c == u'"') {
                needsQuotes = true;
                break;
            }
        }
        if (needsQuotes) {
            QString q = item;
            q.replace(u'"', QStringLiteral("\"\""));
            out += u'"' + q + u'"';
        } else {
            out += item;
        }
    }
    return out;
}

QString FirstCommaItem(QStringView line)
{
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (pos < n && isBlankOrControl(line[pos]))
        ++pos;
    if (pos >= n)
        return QString();
    return readItem(line, pos);
}

} // namespace tabulon
