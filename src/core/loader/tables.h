#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace tabulon {

struct Settings;

// The relational side tables gathered during one run of the game loader and
// written to the program folder when the run completes.
class RunTables
{
public:
    // Name-and-ID tables and their game-link tables.
    enum class Named { Designer, Publisher, Artist, Mechanic, Category, Domain, Family };
    static constexpr int kNamedCount = 7;
    // Game-to-game tables filled for every link met.
    enum class Related { Reimp, ReimpBy, Contains, IsContained, Integration, Accessories };
    static constexpr int kRelatedCount = 6;

    RunTables();

    // Adds (itemId, quoted name) to the kind's table and (gameId, itemId) to
    // its game-link table, each only when not yet present (ignoring case).
    void RecordItem(Named kind, const QString &itemId, const QString &itemName,
                    const QString &gameId);
    // Adds the pair (base, expansion) once.
    void RecordExpansion(const QString &baseId, const QString &expansionId);
    // Adds a row (game, linked game, link text) without a uniqueness test.
    void RecordRelated(Related kind, const QString &gameId, const QString &linkedId,
                       const QString &linkText);
    // Counts each tag once for one game.
    void CountTags(const QStringList &tags);
    // The votes list: its header line and then semicolon-separated rows.
    QStringList &votes() { return m_votes; }

    // The rows (after the header) of a name-and-ID table, in first-seen order.
    QStringList namedRows(Named kind) const;
    // Every file name with its lines, in the order the files are written.
    QList<QPair<QString, QStringList>> files() const;
    // Writes the 23 files into the folder; false with an error text when one
    // could not be written.
    bool WriteTables(const QString &folder, bool unicode, QString *error = nullptr) const;

private:
    struct UniqueTable
    {
        QStringList lines;  // header first
        QSet<QString> seen; // case-folded rows
        void add(const QString &row);
    };
    // A table of "first,second" rows, each once ignoring case.
    struct PairTable
    {
        struct Row
        {
            QString text; // empty for a row of two plain numbers
            quint32 first = 0;
            quint32 second = 0;
        };
        QString header;
        QList<Row> rows;
        QSet<QString> seen; // case-folded text rows
        // Rows of two plain numbers: the second numbers met with each first.
        QHash<quint32, QList<quint32>> seenPairs;
        void add(const QString &first, const QString &second);
        QStringList lines() const; // header first
    };
    // Every file name with what makes its lines, in the order the files are
    // written.
    QList<QPair<QString, std::function<QStringList()>>> fileMakers() const;

    std::array<UniqueTable, kNamedCount> m_named;
    std::array<PairTable, kNamedCount> m_gameLinks;
    // Per kind, the name each item ID was last recorded with.
    struct LastNames
    {
        QHash<quint32, QString> byNumber; // IDs that are plain numbers
        QHash<QString, QString> byText;   // any other ID
    };
    std::array<LastNames, kNamedCount> m_lastNames;
    PairTable m_expansion;
    std::array<QStringList, kRelatedCount> m_related;
    struct TagCount
    {
        QString text; // first-seen spelling
        int count = 0;
    };
    QList<TagCount> m_tags;         // first-seen order
    QHash<QString, int> m_tagIndex; // case-folded tag -> position in m_tags
    QStringList m_votes;
};

// Writes the alternate result beside the result file ("_alt.txt"): the
// result lines with one 0/1 column per category, mechanic, domain or family
// met in the run, as the options ask. Nothing when the list or name is empty.
bool WriteAltResult(const QStringList &slResult, const QString &resultFileName,
                    const RunTables &tables, const Settings &settings, QString *error = nullptr);

} // namespace tabulon
