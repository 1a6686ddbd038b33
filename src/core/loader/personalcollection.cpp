#include "loader/personalcollection.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settings.h"

#include <QFileInfo>

#include <array>

namespace tabulon {

namespace {

// The comma-text rule as a machine fed one piece at a time: how many items
// the text read so far holds and whether it ends inside a quoted item. A
// record that grows line by line is so read once, whatever its length (an
// unclosed quote can swallow the rest of a file).
class RecordScan
{
public:
    void feed(QStringView text)
    {
        for (const QChar c : text)
            step(c);
    }
    int items() const { return m_items + (m_state == State::AfterSeparator ? 1 : 0); }
    bool insideQuotes() const { return m_state == State::Quoted; }

private:
    enum class State { Start, AfterSeparator, Plain, Quoted, QuoteInQuoted, AfterItem };

    static bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }

    void step(QChar c)
    {
        switch (m_state) {
        case State::Start:
        case State::AfterSeparator:
            if (blank(c))
                return;
            // A comma where an item should begin is an empty item.
            if (c == u',') {
                ++m_items;
                m_state = State::AfterSeparator;
                return;
            }
            beginItem(c);
            return;
        case State::Plain:
            if (c == u',')
                m_state = State::AfterSeparator;
            else if (blank(c))
                m_state = State::AfterItem;
            return;
        case State::Quoted:
            if (c == u'"')
                m_state = State::QuoteInQuoted;
            return;
        case State::QuoteInQuoted:
            if (c == u'"') { // a doubled quote stands for one
                m_state = State::Quoted;
                return;
            }
            m_state = State::AfterItem;
            step(c);
            return;
        case State::AfterItem:
            if (blank(c))
                return;
            if (c == u',') {
                m_state = State::AfterSeparator;
                return;
            }
            // Text right after a closing quote or a blank starts an item.
            beginItem(c);
            return;
        }
    }
    void beginItem(QChar c)
    {
        ++m_items;
        m_state = c == u'"' ? State::Quoted : State::Plain;
    }

    State m_state = State::Start;
    int m_items = 0;
};

QString Column(const QStringList &items, int position)
{
    return position < 0 ? QString() : items.value(position).trimmed();
}

} // namespace

void PersonalCollection::append(const QString &id, const QString &ownName, const QString &plays,
                                const QString &rec, const QString &best, const QString &w,
                                const QString &wish)
{
    const int row = int(collid.size());
    collid.append(id);
    name.append(ownName);
    numplays.append(plays);
    recplayers.append(rec);
    bestplayers.append(best);
    weight.append(w);
    wishpriority.append(wish);
    const QString key = id.toCaseFolded();
    if (!m_index.contains(key))
        m_index.insert(key, row);
}

int PersonalCollection::FindEntry(const QString &id, int lineIndex) const
{
    // An empty collection ID would match every record of a file without
    // the column and hand one game another game's data.
    if (id.isEmpty())
        return -1;
    if (lineIndex >= 0 && lineIndex < collid.size() && collid.at(lineIndex) == id)
        return lineIndex;
    return m_index.value(id.toCaseFolded(), -1);
}

bool AppendCollectionCsv(PersonalCollection &collection, const QString &csvFile,
                         const std::function<bool()> &stopped)
{
    bool ok = false;
    const QStringList lines = LoadTextFile(csvFile, &ok);
    if (!ok || lines.isEmpty())
        return true;

    const QStringList header = SplitCommaText(lines.first());
    enum { ObjectName, NumPlays, CollId, RecPlayers, BestPlayers, Weight, WishPriority, Other };
    static const std::array<const char16_t *, 8> names = {
        u"objectname",     u"numplays", u"collid",           u"bggrecplayers",
        u"bggbestplayers", u"weight",   u"wishlistpriority", u"other"};
    std::array<int, 8> pos{};
    int highest = -1;
    for (size_t c = 0; c < names.size(); ++c) {
        pos[c] = int(header.indexOf(QString::fromUtf16(names[c])));
        highest = std::max(highest, pos[c]);
    }
    if (highest < 0)
        return true; // not a collection export

    auto add = [&](const QStringList &items) {
        collection.append(Column(items, pos[CollId]), Column(items, pos[ObjectName]),
                          Column(items, pos[NumPlays]), Column(items, pos[RecPlayers]),
                          Column(items, pos[BestPlayers]), Column(items, pos[Weight]),
                          Column(items, pos[WishPriority]));
    };

    // A record is complete once it reaches the last column we need; a
    // quoted value still open (a line break inside a comment placed after
    // that column) also continues it, or its tail would be read as a record.
    QString record;
    RecordScan scan;
    bool open = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (stopped && i % 256 == 0 && stopped())
            return false;
        if (!open) {
            record.clear();
            scan = RecordScan();
        }
        record += lines.at(i);
        scan.feed(lines.at(i));
        open = scan.items() <= highest || scan.insideQuotes();
        if (!open)
            add(SplitCommaText(record));
    }
    return true;
}

QStringList PersonalCollectionUsers(const QString &userBox)
{
    const QString text = QStringLiteral(" + ") + userBox;
    QStringList users;
    qsizetype start = 0;
    for (;;) {
        qsizetype plus = text.indexOf(QStringLiteral(" + "), start + 3);
        qsizetype minus = text.indexOf(QStringLiteral(" - "), start + 3);
        qsizetype next = plus < 0 ? minus : (minus < 0 ? plus : std::min(plus, minus));
        const qsizetype end = next < 0 ? text.size() : next;
        users.append(text.mid(start + 3, end - start - 3));
        if (next < 0)
            break;
        start = next;
    }
    return users;
}

PersonalCollection LoadPersonalCollection(const Settings &settings,
                                          const std::function<bool()> &stopped)
{
    PersonalCollection collection;
    const QString folder = settings.dataFolder(settings.userpath);
    for (const QString &user : PersonalCollectionUsers(settings.user)) {
        if (user.isEmpty())
            continue;
        const QString file = folder + FileSafeName(user) + QStringLiteral(".csv");
        if (QFileInfo::exists(file) && !AppendCollectionCsv(collection, file, stopped))
            break;
    }
    return collection;
}

} // namespace tabulon
