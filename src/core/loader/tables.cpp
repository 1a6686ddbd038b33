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
#include <bit>
#include <charconv>
#include <limits>

namespace tabulon {

namespace {

struct NamedFiles
{
    const char *table;
    const char *tableHeader;
    const char *links;
    const char *linksHeader;
};

constexpr NamedFiles kNamedFiles[RunTables::kNamedCount] = {
    {"tbDesigner.txt", "ID,Designer", "tbGameDesi.txt", "IDGame,IDDesi"},
    {"tbPublisher.txt", "ID,Publisher", "tbGamePubl.txt", "IDGame,IDPubl"},
    {"tbArtist.txt", "ID,Artist", "tbGameArti.txt", "IDGame,IDArti"},
    {"tbMechanic.txt", "ID,Mechanic", "tbGameMech.txt", "IDGame,IDMech"},
    {"tbCategory.txt", "ID,Category", "tbGameCate.txt", "IDGame,IDCate"},
    {"tbDomain.txt", "ID,Domain", "tbGameDoma.txt", "IDGame,IDDoma"},
    {"tbFamily.txt", "ID,Family", "tbGameFami.txt", "IDGame,IDFami"},
};

struct RelatedFile
{
    const char *name;
    const char *header;
};

constexpr RelatedFile kRelatedFiles[RunTables::kRelatedCount] = {
    {"tbReimp.txt", "IDGame,IDReimp,NameReimp"},
    {"tbReimpBy.txt", "IDGame,IDReimpBy,NameReimpBy"},
    {"tbContains.txt", "IDGame,IDContains,NameContains"},
    {"tbIsContained.txt", "IDGame,IDIsContained,NameIsContained"},
    {"tbIntegration.txt", "IDGame,IDIntegration,NameIntegration"},
    {"tbAccessories.txt", "IDGame,IDAccessory,NameAccessory"},
};

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

int index(RunTables::Named kind)
{
    return static_cast<int>(kind);
}

void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end - digits);
}

void appendHeader(QByteArray &out, const char *header, bool unicode)
{
    if (unicode)
        out += "\xEF\xBB\xBF";
    out += header;
    out += "\r\n";
}

} // namespace

void RunTables::NamedTable::add(qint64 id, const QString &name)
{
    // Most items come back with every game that has them, under the same
    // name; only a different spelling needs the comparison ignoring case,
    // which is made on the row as written (inner double quotes become
    // apostrophes there).
    const auto found = firstById.constFind(id);
    if (found == firstById.constEnd()) {
        firstById.insert(id, rows.size());
        rows.append({id, name, {}, -1});
        return;
    }
    qsizetype at = *found;
    for (qsizetype i = at; i >= 0; i = rows.at(i).nextSameId) {
        // Compared as views, which is a plain comparison of the units.
        if (QStringView(rows.at(i).name) == QStringView(name))
            return;
        at = i;
    }
    const QString folded = QuotedForm(name).toCaseFolded();
    for (qsizetype i = *found; i >= 0; i = rows.at(i).nextSameId) {
        const Row &row = rows.at(i);
        if (row.folded.isEmpty())
            row.folded = QuotedForm(row.name).toCaseFolded();
        if (row.folded == folded)
            return;
    }
    rows[at].nextSameId = rows.size();
    rows.append({id, name, folded, -1});
}

bool RunTables::PairTable::insertKey(quint64 key)
{
    if (2 * (used + 1) > qsizetype(keys.size())) {
        // Grown to twice the size (at least 1024 places) so that at most half
        // are used and a search ends after a few probes.
        std::vector<quint64> old(std::max<size_t>(1024, 2 * keys.size()), kEmpty);
        old.swap(keys);
        shift = 64 - std::countr_zero(keys.size());
        used = 0;
        for (quint64 k : old) {
            if (k != kEmpty)
                insertKey(k);
        }
    }
    const size_t mask = keys.size() - 1;
    // Fibonacci hashing: the top bits of the product spread nearby IDs.
    for (size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> shift);; i = (i + 1) & mask) {
        if (keys[i] == key)
            return false;
        if (keys[i] == kEmpty) {
            keys[i] = key;
            ++used;
            return true;
        }
    }
}

void RunTables::PairTable::add(qint64 first, qint64 second)
{
    auto fits = [](qint64 id) {
        return id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max();
    };
    bool added;
    const quint64 key = (quint64(quint32(first)) << 32) | quint32(second);
    if (fits(first) && fits(second) && key != kEmpty) {
        added = insertKey(key);
    } else {
        const qsizetype before = others.size();
        others.insert({first, second});
        added = others.size() > before;
    }
    if (added)
        rows.append({first, second});
}

RunTables::RunTables()
{
    m_votes.append(QStringLiteral("\"user\";\"vote\";\"comment\";\"game_id\""));
}

void RunTables::RecordItem(Named kind, qint64 itemId, const QString &itemName, qint64 gameId)
{
    m_named[index(kind)].add(itemId, itemName);
    m_gameLinks[index(kind)].add(gameId, itemId);
}

void RunTables::RecordExpansion(qint64 baseId, qint64 expansionId)
{
    m_expansion.add(baseId, expansionId);
}

void RunTables::RecordRelated(Related kind, qint64 gameId, qint64 linkedId, const QString &linkText)
{
    m_related[static_cast<int>(kind)].append({gameId, linkedId, linkText});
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

QStringList RunTables::namedNames(Named kind) const
{
    QStringList out;
    const NamedTable &table = m_named[index(kind)];
    out.reserve(table.rows.size());
    for (const NamedTable::Row &row : table.rows)
        out.append(QString(row.name).replace(u'"', u'\''));
    return out;
}

namespace {

// Where each file's rows come from, in the order the files are written.
enum class Source { Tags, Named, GameLinks, Expansion, Related, Votes };

struct FileEntry
{
    Source source;
    int kind; // of the name-and-ID or related tables
};

constexpr FileEntry fileEntry(int file)
{
    constexpr int named = RunTables::kNamedCount;
    if (file == 0)
        return {Source::Tags, 0};
    if (file <= named)
        return {Source::Named, file - 1};
    if (file <= 2 * named)
        return {Source::GameLinks, file - 1 - named};
    if (file == 2 * named + 1)
        return {Source::Expansion, 0};
    if (file < RunTables::kFileCount - 1)
        return {Source::Related, file - 2 - 2 * named};
    return {Source::Votes, 0};
}

} // namespace

QString RunTables::fileName(int file)
{
    const FileEntry entry = fileEntry(file);
    switch (entry.source) {
    case Source::Tags:
        return QStringLiteral("tbTags.txt");
    case Source::Named:
        return str(kNamedFiles[entry.kind].table);
    case Source::GameLinks:
        return str(kNamedFiles[entry.kind].links);
    case Source::Expansion:
        return QStringLiteral("tbExpansion.txt");
    case Source::Related:
        return str(kRelatedFiles[entry.kind].name);
    case Source::Votes:
        break;
    }
    return QStringLiteral("tbVotes.txt");
}

void RunTables::appendFile(int file, bool unicode, QByteArray &out) const
{
    const FileEntry entry = fileEntry(file);
    auto appendPairs = [&](const QList<IdPair> &rows) {
        // Written through a pointer into room made for the longest rows
        // (two 20-character numbers, a comma and CR LF), then cut to size.
        const qsizetype from = out.size();
        out.resize(from + rows.size() * 43);
        char *const start = out.data();
        char *to = start + from;
        for (const IdPair &row : rows) {
            to = std::to_chars(to, to + 20, row.first).ptr;
            *to++ = ',';
            to = std::to_chars(to, to + 20, row.second).ptr;
            *to++ = '\r';
            *to++ = '\n';
        }
        out.resize(to - start);
    };
    switch (entry.source) {
    case Source::Tags: {
        QList<const TagCount *> tags;
        tags.reserve(m_tags.size());
        for (const TagCount &t : m_tags)
            tags.append(&t);
        std::stable_sort(tags.begin(), tags.end(), [](const TagCount *a, const TagCount *b) {
            if (a->count != b->count)
                return a->count > b->count;
            return QString::compare(a->text, b->text, Qt::CaseInsensitive) > 0;
        });
        appendHeader(out, "Tag,Count", unicode);
        for (const TagCount *t : tags) {
            out += '"';
            AppendEncoded(out, t->text, unicode);
            out += "\",";
            appendNumber(out, t->count);
            out += "\r\n";
        }
        break;
    }
    case Source::Named: {
        appendHeader(out, kNamedFiles[entry.kind].tableHeader, unicode);
        QString quoted;
        for (const NamedTable::Row &row : m_named[entry.kind].rows) {
            appendNumber(out, row.id);
            out += ",\"";
            if (row.name.contains(u'"')) {
                quoted = row.name;
                quoted.replace(u'"', u'\'');
                AppendEncoded(out, quoted, unicode);
            } else {
                AppendEncoded(out, row.name, unicode);
            }
            out += "\"\r\n";
        }
        break;
    }
    case Source::GameLinks:
        appendHeader(out, kNamedFiles[entry.kind].linksHeader, unicode);
        appendPairs(m_gameLinks[entry.kind].rows);
        break;
    case Source::Expansion:
        appendHeader(out, "IDBase,IDExpa", unicode);
        appendPairs(m_expansion.rows);
        break;
    case Source::Related:
        appendHeader(out, kRelatedFiles[entry.kind].header, unicode);
        for (const RelatedRow &row : m_related[entry.kind]) {
            appendNumber(out, row.game);
            out += ',';
            appendNumber(out, row.linked);
            out += ",\"";
            AppendEncoded(out, DecodeForTable(row.text, true), unicode);
            out += "\"\r\n";
        }
        break;
    case Source::Votes:
        if (unicode)
            out += "\xEF\xBB\xBF";
        for (const QString &line : m_votes) {
            AppendEncoded(out, line, unicode);
            out += "\r\n";
        }
        break;
    }
}

QList<QPair<QString, QStringList>> RunTables::files() const
{
    QList<QPair<QString, QStringList>> out;
    out.reserve(kFileCount);
    QByteArray bytes;
    for (int file = 0; file < kFileCount; ++file) {
        bytes.resize(0);
        appendFile(file, true, bytes);
        out.append({fileName(file), SplitLines(DecodeText(bytes))});
    }
    return out;
}

bool RunTables::WriteTables(const QString &folder, bool unicode, QString *error) const
{
    // A file that fails does not keep the others from being written; the
    // first failure is the one reported. One buffer serves every file in
    // turn, so only one table is held as bytes at a time.
    const QDir dir(folder);
    bool ok = true;
    QByteArray bytes;
    for (int file = 0; file < kFileCount; ++file) {
        bytes.resize(0);
        appendFile(file, unicode, bytes);
        const QString path = dir.filePath(fileName(file));
        QString why;
        if (!WriteFileAtomic(path, bytes, &why) && ok) {
            ok = false;
            if (error)
                *error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why;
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
    qsizetype slot = 0; // where the line's field is kept while the line is done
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
// wrapped and cuts are scratch space, kept from line to line.
void markGroup(const AltGroup &group, QStringView field, char *flags, QString &wrapped,
               QList<qsizetype> &cuts)
{
    const QString &sep = group.separator;
    wrapped.resize(0);
    wrapped += sep;
    wrapped += field;
    wrapped += sep;
    auto bySubstring = [&](qsizetype column) {
        const QString needle = sep + group.names.at(column) + sep;
        if (wrapped.contains(needle))
            flags[2 * column + 1] = '1';
    };

    cuts.resize(0);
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
        // A key that only points into the text: looked up without a copy.
        const auto found = group.byName.constFind(
            QString::fromRawData(wrapped.constData() + from, cuts[i + 1] - from));
        if (found == group.byName.constEnd())
            continue;
        for (qsizetype column : *found)
            flags[2 * column + 1] = '1';
    }
    for (qsizetype column : group.substringOnly)
        bySubstring(column);
}

} // namespace

bool WriteAltResult(const QStringList &slResult, const QString &resultFileName,
                    const RunTables &tables, const Settings &settings, QString *error)
{
    constexpr qsizetype kFlushSize = 1 << 20;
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
        const qsizetype field = headerItems.indexOf(QString::fromUtf16(kind.field));
        // A list without the kind's field has nothing to test against.
        if (field < 0)
            continue;
        AltGroup group{field, 0, kind.separator, {}, {}, {}};
        const QStringList names = tables.namedNames(kind.table);
        group.names.reserve(names.size());
        for (const QString &name : names) {
            header += u",\"" + name + u'"';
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

    // The fields the groups test, in line order, read in one pass per line.
    QList<qsizetype> fields;
    for (const AltGroup &group : groups)
        fields.append(group.field);
    std::sort(fields.begin(), fields.end());
    for (AltGroup &group : groups)
        group.slot = std::lower_bound(fields.begin(), fields.end(), group.field) - fields.begin();
    QList<QString> fieldTexts(fields.size());
    auto readFields = [&](QStringView line) {
        CommaTextReader reader(line);
        qsizetype next = 0;
        for (qsizetype current = 0; next < fields.size() && reader.next(); ++current) {
            if (current == fields[next]) {
                fieldTexts[next].resize(0);
                fieldTexts[next] += reader.item();
                ++next;
            }
        }
        for (; next < fields.size(); ++next)
            fieldTexts[next].resize(0);
    };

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
    QString wrapped;
    QList<qsizetype> cuts;
    QByteArray bytes;
    bytes.reserve(kFlushSize + 64 * 1024);
    if (unicode)
        bytes += "\xEF\xBB\xBF";
    AppendEncoded(bytes, header, unicode);
    bytes += "\r\n";
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QString &line = slResult.at(i);
        // A blank line is no game: flags there would make it look like one.
        if (line.isEmpty() || groups.isEmpty()) {
            AppendEncoded(bytes, line, unicode);
        } else {
            // The flags are ASCII and encode to the same bytes on their own,
            // so they are set in place after the line's bytes; unless the
            // line ends in half a surrogate pair that they would complete or
            // not.
            const bool halfPairAtEnd = line.back().isHighSurrogate();
            if (!halfPairAtEnd)
                AppendEncoded(bytes, line, unicode);
            const qsizetype flagsAt = bytes.size();
            bytes += noFlags;
            char *groupFlags = bytes.data() + flagsAt;
            readFields(line);
            for (const AltGroup &group : groups) {
                markGroup(group, fieldTexts[group.slot], groupFlags, wrapped, cuts);
                groupFlags += 2 * group.names.size();
            }
            if (halfPairAtEnd) {
                const QString flags = QString::fromLatin1(bytes.mid(flagsAt));
                bytes.resize(flagsAt);
                AppendEncoded(bytes, QString(line + flags), unicode);
            }
        }
        bytes += "\r\n";
        if (bytes.size() >= kFlushSize) {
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
