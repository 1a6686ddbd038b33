#include "loader/tables.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace tabulon {

namespace {

struct NamedFiles
{
    const char16_t *table;
    const char16_t *tableHeader;
    const char16_t *links;
    const char16_t *linksHeader;
};

constexpr NamedFiles kNamedFiles[RunTables::kNamedCount] = {
    {u"tbDesigner.txt", u"ID,Designer", u"tbGameDesi.txt", u"IDGame,IDDesi"},
    {u"tbPublisher.txt", u"ID,Publisher", u"tbGamePubl.txt", u"IDGame,IDPubl"},
    {u"tbArtist.txt", u"ID,Artist", u"tbGameArti.txt", u"IDGame,IDArti"},
    {u"tbMechanic.txt", u"ID,Mechanic", u"tbGameMech.txt", u"IDGame,IDMech"},
    {u"tbCategory.txt", u"ID,Category", u"tbGameCate.txt", u"IDGame,IDCate"},
    {u"tbDomain.txt", u"ID,Domain", u"tbGameDoma.txt", u"IDGame,IDDoma"},
    {u"tbFamily.txt", u"ID,Family", u"tbGameFami.txt", u"IDGame,IDFami"},
};

struct RelatedFile
{
    const char16_t *name;
    const char16_t *header;
};

constexpr RelatedFile kRelatedFiles[RunTables::kRelatedCount] = {
    {u"tbReimp.txt", u"IDGame,IDReimp,NameReimp"},
    {u"tbReimpBy.txt", u"IDGame,IDReimpBy,NameReimpBy"},
    {u"tbContains.txt", u"IDGame,IDContains,NameContains"},
    {u"tbIsContained.txt", u"IDGame,IDIsContained,NameIsContained"},
    {u"tbIntegration.txt", u"IDGame,IDIntegration,NameIntegration"},
    {u"tbAccessories.txt", u"IDGame,IDAccessory,NameAccessory"},
};

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Digits without a leading zero that fit 32 bits; nothing for other text.
std::optional<quint32> plainNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text[0] == u'0'))
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(value);
}

// "first,second" in decimal, as QString::number writes them, built in one go
// (this runs for every game link of a run).
QString numberPair(quint32 first, quint32 second)
{
    char16_t text[21];
    qsizetype length = 0;
    auto append = [&](quint32 value) {
        char16_t digits[10];
        int count = 0;
        do {
            digits[count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            text[length++] = digits[--count];
    };
    append(first);
    text[length++] = u',';
    append(second);
    return QString(reinterpret_cast<const QChar *>(text), length);
}

int index(RunTables::Named kind)
{
    return static_cast<int>(kind);
}

} // namespace

void RunTables::UniqueTable::add(const QString &row)
{
    // Case-folded keys keep the test O(1) however many games a run holds;
    // the first spelling met is the one written.
    const qsizetype before = seen.size();
    seen.insert(row.toCaseFolded());
    if (seen.size() > before)
        lines.append(row);
}

void RunTables::PairTable::add(const QString &first, const QString &second)
{
    // Game links come by the hundred thousand. When both IDs are plain
    // numbers, as the extractor writes them, the numbers themselves are the
    // row: such a row is digits and one comma, which no other row equals
    // even ignoring case, two of them are equal exactly when their numbers
    // are, and its text is made again when the file is written. Those rows
    // are looked up by game: the few links of one game are quicker to look
    // through than one large set of all of them.
    const std::optional<quint32> a = plainNumber(first);
    const std::optional<quint32> b = plainNumber(second);
    if (!a || !b) {
        const QString row = first + u',' + second;
        const qsizetype before = seen.size();
        seen.insert(row.toCaseFolded());
        if (seen.size() > before)
            rows.append({row, 0, 0});
        return;
    }
    QList<quint32> &seconds = seenPairs[*a];
    if (seconds.contains(*b))
        return;
    seconds.append(*b);
    rows.append({QString(), *a, *b});
}

QStringList RunTables::PairTable::lines() const
{
    QStringList out;
    out.reserve(rows.size() + 1);
    out.append(header);
    for (const Row &row : rows)
        out.append(row.text.isEmpty() ? numberPair(row.first, row.second) : row.text);
    return out;
}

RunTables::RunTables()
{
    for (int i = 0; i < kNamedCount; ++i) {
        m_named[i].lines.append(str(kNamedFiles[i].tableHeader));
        m_gameLinks[i].header = str(kNamedFiles[i].linksHeader);
    }
    m_expansion.header = QStringLiteral("IDBase,IDExpa");
    for (int i = 0; i < kRelatedCount; ++i)
        m_related[i].append(str(kRelatedFiles[i].header));
    m_votes.append(QStringLiteral("\"user\";\"vote\";\"comment\";\"game_id\""));
}

void RunTables::RecordItem(Named kind, const QString &itemId, const QString &itemName,
                           const QString &gameId)
{
    // Most items come back with every game that has them, under the same
    // name: such a row is in the table already, and building it again only
    // to find that out is the larger part of a run's work on the tables.
    // IDs that are plain numbers are looked up as numbers, which is faster
    // than comparing texts; no other ID has the same text.
    LastNames &last = m_lastNames[index(kind)];
    const std::optional<quint32> number = plainNumber(itemId);
    const QString *lastName = nullptr;
    if (number) {
        const auto found = last.byNumber.constFind(*number);
        if (found != last.byNumber.constEnd())
            lastName = &*found;
    } else {
        const auto found = last.byText.constFind(itemId);
        if (found != last.byText.constEnd())
            lastName = &*found;
    }
    if (!lastName || *lastName != itemName) {
        m_named[index(kind)].add(itemId + u',' + QuotedForm(itemName));
        if (number)
            last.byNumber.insert(*number, itemName);
        else
            last.byText.insert(itemId, itemName);
    }
    m_gameLinks[index(kind)].add(gameId, itemId);
}

void RunTables::RecordExpansion(const QString &baseId, const QString &expansionId)
{
    m_expansion.add(baseId, expansionId);
}

void RunTables::RecordRelated(Related kind, const QString &gameId, const QString &linkedId,
                              const QString &linkText)
{
    m_related[static_cast<int>(kind)].append(gameId + u',' + linkedId + u",\"" +
                                             DecodeForTable(linkText, true) + u'"');
}

void RunTables::CountTags(const QStringList &tags)
{
    // One game counts once per tag, however the site repeats or spells it.
    QSet<QString> thisGame;
    for (const QString &tag : tags) {
        if (tag.isEmpty())
            continue;
        const QString key = tag.toCaseFolded();
        if (thisGame.contains(key))
            continue;
        thisGame.insert(key);
        const auto found = m_tagIndex.constFind(key);
        if (found != m_tagIndex.constEnd()) {
            ++m_tags[*found].count;
        } else {
            m_tagIndex.insert(key, int(m_tags.size()));
            m_tags.append({tag, 1});
        }
    }
}

QStringList RunTables::namedRows(Named kind) const
{
    return m_named[index(kind)].lines.mid(1);
}

QList<QPair<QString, std::function<QStringList()>>> RunTables::fileMakers() const
{
    QList<QPair<QString, std::function<QStringList()>>> out;
    out.reserve(23);

    out.append({QStringLiteral("tbTags.txt"), [this] {
                    QList<TagCount> tags = m_tags;
                    std::stable_sort(
                        tags.begin(), tags.end(), [](const TagCount &a, const TagCount &b) {
                            if (a.count != b.count)
                                return a.count > b.count;
                            return QString::compare(a.text, b.text, Qt::CaseInsensitive) > 0;
                        });
                    QStringList tagLines{QStringLiteral("Tag,Count")};
                    tagLines.reserve(tags.size() + 1);
                    for (const TagCount &t : tags)
                        tagLines.append(u'"' + t.text + u"\"," + QString::number(t.count));
                    return tagLines;
                }});
    for (int i = 0; i < kNamedCount; ++i)
        out.append({str(kNamedFiles[i].table), [this, i] { return m_named[i].lines; }});
    for (int i = 0; i < kNamedCount; ++i)
        out.append({str(kNamedFiles[i].links), [this, i] { return m_gameLinks[i].lines(); }});
    out.append({QStringLiteral("tbExpansion.txt"), [this] { return m_expansion.lines(); }});
    for (int i = 0; i < kRelatedCount; ++i)
        out.append({str(kRelatedFiles[i].name), [this, i] { return m_related[i]; }});
    out.append({QStringLiteral("tbVotes.txt"), [this] { return m_votes; }});
    return out;
}

QList<QPair<QString, QStringList>> RunTables::files() const
{
    QList<QPair<QString, QStringList>> out;
    out.reserve(23);
    for (const auto &[name, make] : fileMakers())
        out.append({name, make()});
    return out;
}

bool RunTables::WriteTables(const QString &folder, bool unicode, QString *error) const
{
    // A file that fails does not keep the others from being written; the
    // first failure is the one reported. Each file's lines are made just
    // before it is written, so only one table is held as text at a time.
    const QDir dir(folder);
    bool ok = true;
    for (const auto &[name, make] : fileMakers()) {
        QString why;
        if (!SaveTextFile(make(), dir.filePath(name), unicode, &why) && ok) {
            ok = false;
            if (error)
                *error = QStringLiteral("Cannot write ") + dir.filePath(name) +
                         QStringLiteral(": ") + why;
        }
    }
    return ok;
}

namespace {

// One group of added columns: the names of one kind, tested against one field
// of each game line.
struct AltGroup
{
    qsizetype field;
    QString separator;
    QStringList names;                       // trimmed, in column order
    QHash<QString, QList<qsizetype>> byName; // name -> its columns (names can repeat)
    QList<qsizetype> substringOnly;          // names that hold the separator themselves
};

// Sets the flags of the group's names found in the field. A name counts when
// separator + name + separator occurs in separator + field + separator.
//
// Testing that for thousands of names on every game is what made the file
// slow, so the field is split at the separator once and its pieces looked up
// instead. Both give the same answer as long as no two occurrences of the
// separator overlap there (a separator like "\13\" overlaps itself in
// "\13\13\"): every occurrence of the pattern then starts and ends on one of
// the separators, and a name without the separator in it cannot span more
// than one piece. When occurrences overlap, or for names that hold the
// separator, the substring test itself decides.
void markGroup(const AltGroup &group, QStringView field, char *flags)
{
    const QString &sep = group.separator;
    const QString wrapped = sep + field + sep;
    auto bySubstring = [&](qsizetype column) {
        const QString needle = sep + group.names.at(column) + sep;
        if (wrapped.contains(needle))
            flags[2 * column + 1] = '1';
    };

    QList<qsizetype> cuts;
    bool overlapping = sep.isEmpty();
    for (qsizetype at = wrapped.indexOf(sep); !overlapping && at >= 0;
         at = wrapped.indexOf(sep, at + 1)) {
        overlapping = !cuts.isEmpty() && at < cuts.last() + sep.size();
        cuts.append(at);
    }
    if (overlapping) {
        for (qsizetype column = 0; column < group.names.size(); ++column)
            bySubstring(column);
        return;
    }
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const qsizetype from = cuts[i] + sep.size();
        const auto found =
            group.byName.constFind(QStringView(wrapped).mid(from, cuts[i + 1] - from).toString());
        if (found == group.byName.constEnd())
            continue;
        for (qsizetype column : *found)
            flags[2 * column + 1] = '1';
    }
    for (qsizetype column : group.substringOnly)
        bySubstring(column);
}

// Appends the text in the file's encoding.
void appendEncoded(QByteArray &out, const QString &text, bool unicode)
{
    out += unicode ? text.toUtf8() : ToAscii(text);
}

} // namespace

bool WriteAltResult(const QStringList &slResult, const QString &resultFileName,
                    const RunTables &tables, const Settings &settings, QString *error)
{
    if (slResult.isEmpty() || resultFileName.isEmpty())
        return true;

    struct Kind
    {
        bool on;
        const char16_t *field;
        RunTables::Named table;
        const QString &separator;
    };
    const Kind kinds[] = {
        {settings.save_alt_cat, u"category", RunTables::Named::Category, settings.sepa_category},
        {settings.save_alt_mec, u"mechanic", RunTables::Named::Mechanic, settings.sepa_mechanic},
        {settings.save_alt_dom, u"domain", RunTables::Named::Domain, settings.sepa_domain},
        {settings.save_alt_fam, u"family", RunTables::Named::Family, settings.sepa_family},
    };

    // What each added column looks for, worked out once for all game lines.
    QList<AltGroup> groups;
    QString header = slResult.first();
    const QStringList headerItems = SplitCommaText(header);
    qsizetype columnCount = 0;
    for (const Kind &kind : kinds) {
        if (!kind.on)
            continue;
        const qsizetype field = headerItems.indexOf(str(kind.field));
        // A list without the kind's field has nothing to test against.
        if (field < 0)
            continue;
        AltGroup group{field, kind.separator, {}, {}, {}};
        const QStringList rows = tables.namedRows(kind.table);
        group.names.reserve(rows.size());
        for (const QString &row : rows) {
            // The row is the ID (never holding a comma) and the quoted name.
            const QString name = Unquote(row.mid(row.indexOf(u',') + 1));
            header += u',' + QuotedForm(name);
            // The result line holds each item trimmed, so the name must be too.
            const QString trimmed = name.trimmed();
            const qsizetype column = group.names.size();
            group.names.append(trimmed);
            if (kind.separator.isEmpty() || trimmed.contains(kind.separator))
                group.substringOnly.append(column);
            else
                group.byName[trimmed].append(column);
        }
        columnCount += group.names.size();
        groups.append(std::move(group));
    }

    // The file can hold thousands of columns for each of thousands of games:
    // it goes to disk line by line instead of being built in memory first.
    const QString fileName = RemoveExtension(resultFileName) + u"_alt.txt";
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    auto fail = [&] {
        if (error)
            *error = QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") +
                     file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();

    const bool unicode = settings.save_unicode;
    // ",0" for every column; a game's line gets a copy with its "1"s set.
    QByteArray noFlags(2 * columnCount, '0');
    for (qsizetype i = 0; i < columnCount; ++i)
        noFlags[2 * i] = ',';
    QByteArray flags;
    QByteArray bytes;
    if (unicode)
        bytes += "\xEF\xBB\xBF";
    appendEncoded(bytes, header, unicode);
    bytes += "\r\n";
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QString &line = slResult.at(i);
        // A blank line is no game: flags there would make it look like one.
        if (line.isEmpty() || groups.isEmpty()) {
            appendEncoded(bytes, line, unicode);
        } else {
            flags = noFlags;
            char *groupFlags = flags.data();
            for (const AltGroup &group : groups) {
                markGroup(group, CommaTextItem(line, group.field), groupFlags);
                groupFlags += 2 * group.names.size();
            }
            // The flags are ASCII and encode to the same bytes on their own,
            // unless the line ends in half a surrogate pair that they would
            // complete or not.
            if (!line.back().isHighSurrogate()) {
                appendEncoded(bytes, line, unicode);
                bytes += flags;
            } else {
                appendEncoded(bytes, line + QString::fromLatin1(flags), unicode);
            }
        }
        bytes += "\r\n";
        if (bytes.size() >= 1 << 20) {
            if (file.write(bytes) != bytes.size())
                return fail();
            bytes.resize(0); // keeps the capacity for the next chunk
        }
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail();
    return true;
}

} // namespace tabulon
