#include "loader/personalcollection.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settings.h"

#include <QFileInfo>

#include <array>

namespace tabulon {

namespace {

// Mirrors the comma-text rule far enough to tell whether the text ends inside
// a quoted item, i.e. a line break fell inside a quoted value.
bool EndsInsideQuotes(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text[i].unicode() >= 1 && text[i].unicode() <= u' ')
            ++i;
        if (i >= n)
            return false;
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return true;
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else {
            while (i < n && text[i] != u',' &&
                   !(text[i].unicode() >= 1 && text[i].unicode() <= u' '))
                ++i;
        }
        if (i < n && text[i] == u',')
            ++i;
    }
    return false;
}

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

void AppendCollectionCsv(PersonalCollection &collection, const QString &csvFile)
{
    bool ok = false;
    const QStringList lines = LoadTextFile(csvFile, &ok);
    if (!ok || lines.isEmpty())
        return;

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
        return; // not a collection export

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
    bool open = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (open)
            record += lines.at(i);
        else
            record = lines.at(i);
        const QStringList items = SplitCommaText(record);
        open = items.size() <= highest || EndsInsideQuotes(record);
        if (!open)
            add(items);
    }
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

PersonalCollection LoadPersonalCollection(const Settings &settings)
{
    PersonalCollection collection;
    const QString folder = settings.dataFolder(settings.userpath);
    for (const QString &user : PersonalCollectionUsers(settings.user)) {
        if (user.isEmpty())
            continue;
        const QString file = folder + FileSafeName(user) + QStringLiteral(".csv");
        if (QFileInfo::exists(file))
            AppendCollectionCsv(collection, file);
    }
    return collection;
}

} // namespace tabulon
