/*
 * Walks a line item by item: the constructor skips leading blanks, and each next() reads one item
 * with readItem(), then consumes the blanks after it and at most one separator, remembering
 * whether a separator at the end still owes one empty item. The free functions all drive this
 * reader. CommaTextItem counts up to an index, SplitDelimitedText collects every item, and
 * FirstCommaItem stops after one. JoinCommaText writes the quoting form that the reader undoes.
 */
#include "common/commatext.h"

namespace tabulon {

namespace {
inline bool isBlankOrControl(QChar c)
{
    // Code 0 is not a blank here, so a NUL character stays inside an unquoted item.
    return c.unicode() >= 1 && c.unicode() <= 32;
}
} // namespace

CommaTextReader::CommaTextReader(QStringView line, QChar separator)
    : m_line(line), m_separator(separator)
{
    skipBlanks();
    // An empty or all-blank line has no items at all, not one empty item.
    m_done = m_pos >= m_line.size();
}

void CommaTextReader::skipBlanks()
{
    while (m_pos < m_line.size() && isBlankOrControl(m_line[m_pos]))
        ++m_pos;
}

bool CommaTextReader::next()
{
    if (m_done)
        return false;
    // For "a," the first call gives "a" and sets this flag; the second gives the empty item and
    // ends the walk.
    if (m_trailingEmpty) {
        m_item = QStringView();
        m_done = true;
        return true;
    }
    readItem();
    skipBlanks();
    const qsizetype n = m_line.size();
    if (m_pos >= n) {
        m_done = true;
    } else if (m_line[m_pos] == m_separator) {
        ++m_pos;
        skipBlanks();
        // A separator at the end of the line still opens an (empty) item.
        m_trailingEmpty = m_pos >= n;
    }
    // Otherwise text right after a closing quote, or after a blank, starts
    // the next item.
    return true;
}

void CommaTextReader::readItem()
{
    const qsizetype n = m_line.size();
    if (m_pos < n && m_line[m_pos] == u'"') {
        ++m_pos;
        // Most quoted items hold no doubled quote and are a plain stretch of
        // the line; the others are copied a stretch at a time.
        bool copied = false;
        for (;;) {
            const qsizetype quote = m_line.indexOf(u'"', m_pos);
            const qsizetype end = quote < 0 ? n : quote;
            // A quote followed by another quote is an escaped quote, not the end of the item.
            const bool doubled = quote >= 0 && quote + 1 < n && m_line[quote + 1] == u'"';
            if (!copied && !doubled) {
                m_item = m_line.sliced(m_pos, end - m_pos);
                m_pos = quote < 0 ? n : quote + 1;
                return;
            }
            if (!copied) {
                // Drops the previous item's text from the buffer before the first stretch of this
                // one is copied in.
                m_buffer.resize(0);
                copied = true;
            }
            m_buffer.append(m_line.sliced(m_pos, end - m_pos));
            if (!doubled) {
                // Closing quote, or an unterminated one: the rest of the line.
                m_pos = quote < 0 ? n : quote + 1;
                // The item now views m_buffer, which the next quoted item with doubled quotes
                // overwrites.
                m_item = m_buffer;
                return;
            }
            m_buffer.append(u'"');
            // Skips both quote characters: for "a""b" the buffer gets a and a quote, and the next
            // pass adds b, giving a"b.
            m_pos = quote + 2;
        }
    }
    const qsizetype start = m_pos;
    // An unquoted item ends at a separator or a blank; a double quote inside it is kept as plain
    // text.
    while (m_pos < n && m_line[m_pos] != m_separator && !isBlankOrControl(m_line[m_pos]))
        ++m_pos;
    m_item = m_line.sliced(start, m_pos - start);
}

QString CommaTextItem(QStringView line, qsizetype index)
{
    // A negative index gives an empty string, as QStringList::value does.
    if (index < 0)
        return QString();
    CommaTextReader reader(line);
    for (qsizetype current = 0; reader.next(); ++current) {
        if (current == index)
            return reader.item().toString();
    }
    return QString();
}

QStringList SplitDelimitedText(QStringView line, QChar separator)
{
    QStringList items;
    CommaTextReader reader(line, separator);
    while (reader.next())
        items.append(reader.item().toString());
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
            // Codes up to 32 include 0, so a NUL is quoted on writing even though the reader keeps
            // it in an unquoted item; an empty item holds none of these and is written as nothing.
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
    CommaTextReader reader(line);
    return reader.next() ? reader.item().toString() : QString();
}

} // namespace tabulon
