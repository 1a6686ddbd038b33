#include "loader/tables.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <QDir>

#include <algorithm>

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

int index(RunTables::Named kind)
{
    return static_cast<int>(kind);
}

} // namespace

void RunTables::UniqueTable::add(const QString &row)
{
    // Case-folded keys keep the test O(1) however many games a run holds;
    // the first spelling met is the one written.
    const QString key = row.toCaseFolded();
    if (seen.contains(key))
        return;
    seen.insert(key);
    lines.append(row);
}

RunTables::RunTables()
{
    for (int i = 0; i < kNamedCount; ++i) {
        m_named[i].lines.append(str(kNamedFiles[i].tableHeader));
        m_gameLinks[i].lines.append(str(kNamedFiles[i].linksHeader));
    }
    m_expansion.lines.append(QStringLiteral("IDBase,IDExpa"));
    for (int i = 0; i < kRelatedCount; ++i)
        m_related[i].append(str(kRelatedFiles[i].header));
    m_votes.append(QStringLiteral("\"user\";\"vote\";\"comment\";\"game_id\""));
}

void RunTables::RecordItem(Named kind, const QString &itemId, const QString &itemName,
                           const QString &gameId)
{
    m_named[index(kind)].add(itemId + u',' + QuotedForm(itemName));
    m_gameLinks[index(kind)].add(gameId + u',' + itemId);
}

void RunTables::RecordExpansion(const QString &baseId, const QString &expansionId)
{
    m_expansion.add(baseId + u',' + expansionId);
}

void RunTables::RecordRelated(Related kind, const QString &gameId, const QString &linkedId,
                              const QString &linkText)
{
    m_related[static_cast<int>(kind)].append(gameId + u',' + linkedId + u",\"" +
                                             DecodeForTable(linkText, true) + u'"');
}

void RunTables::AddTags(const QStringList &tags)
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

QList<QPair<QString, QStringList>> RunTables::files() const
{
    QList<QPair<QString, QStringList>> out;
    out.reserve(23);

    QList<TagCount> tags = m_tags;
    std::stable_sort(tags.begin(), tags.end(), [](const TagCount &a, const TagCount &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) > 0;
    });
    QStringList tagLines{QStringLiteral("Tag,Count")};
    tagLines.reserve(tags.size() + 1);
    for (const TagCount &t : tags)
        tagLines.append(u'"' + t.text + u"\"," + QString::number(t.count));
    out.append({QStringLiteral("tbTags.txt"), tagLines});

    for (int i = 0; i < kNamedCount; ++i)
        out.append({str(kNamedFiles[i].table), m_named[i].lines});
    for (int i = 0; i < kNamedCount; ++i)
        out.append({str(kNamedFiles[i].links), m_gameLinks[i].lines});
    out.append({QStringLiteral("tbExpansion.txt"), m_expansion.lines});
    for (int i = 0; i < kRelatedCount; ++i)
        out.append({str(kRelatedFiles[i].name), m_related[i]});
    out.append({QStringLiteral("tbVotes.txt"), m_votes});
    return out;
}

bool RunTables::WriteTables(const QString &folder, bool unicode, QString *error) const
{
    // A file that fails does not keep the others from being written; the
    // first failure is the one reported.
    const QDir dir(folder);
    bool ok = true;
    for (const auto &[name, lines] : files()) {
        QString why;
        if (!SaveTextFile(lines, dir.filePath(name), unicode, &why) && ok) {
            ok = false;
            if (error)
                *error = name + u": " + why;
        }
    }
    return ok;
}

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
    struct Column
    {
        qsizetype field;
        QString separator;
        QStringList needles;
    };
    QList<Column> columns;
    QString header = slResult.first();
    const QStringList headerItems = SplitCommaText(header);
    for (const Kind &kind : kinds) {
        if (!kind.on)
            continue;
        const qsizetype field = headerItems.indexOf(str(kind.field));
        // A list without the kind's field has nothing to test against.
        if (field < 0)
            continue;
        Column column{field, kind.separator, {}};
        const QStringList rows = tables.namedRows(kind.table);
        column.needles.reserve(rows.size());
        for (const QString &row : rows) {
            // The row is the ID (never holding a comma) and the quoted name.
            const QString name = Unquote(row.mid(row.indexOf(u',') + 1));
            header += u',' + QuotedForm(name);
            // The result line holds each item trimmed, so the name must be too.
            column.needles.append(kind.separator + name.trimmed() + kind.separator);
        }
        columns.append(std::move(column));
    }

    QStringList out;
    out.reserve(slResult.size());
    out.append(header);
    for (qsizetype i = 1; i < slResult.size(); ++i) {
        const QString &line = slResult.at(i);
        // A blank line is no game: flags there would make it look like one.
        if (line.isEmpty() || columns.isEmpty()) {
            out.append(line);
            continue;
        }
        const QStringList items = SplitCommaText(line);
        QString result = line;
        for (const Column &column : columns) {
            const QString wrapped = column.separator + items.value(column.field) + column.separator;
            for (const QString &needle : column.needles)
                result += QStringView(wrapped.contains(needle) ? u",1" : u",0");
        }
        out.append(result);
    }

    return SaveTextFile(out, RemoveExtension(resultFileName) + u"_alt.txt", settings.save_unicode,
                        error);
}

} // namespace tabulon
