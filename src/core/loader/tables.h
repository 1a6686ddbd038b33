#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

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
    // The tag table, the name-and-ID tables, their game-link tables, the
    // expansions, the related-game tables and the votes.
    static constexpr int kFileCount = 1 + 2 * kNamedCount + 1 + kRelatedCount + 1;

    RunTables();

    // IDs are the site's numbers; rows are made into text only when written.
    // Adds (itemId, quoted name) to the kind's table and (gameId, itemId) to
    // its game-link table, each only when not yet present (ignoring case).
    void RecordItem(Named kind, qint64 itemId, const QString &itemName, qint64 gameId);
    // Adds the pair (base, expansion) once.
    void RecordExpansion(qint64 baseId, qint64 expansionId);
    // Adds a row (game, linked game, link text as the site gave it) without a
    // uniqueness test.
    void RecordRelated(Related kind, qint64 gameId, qint64 linkedId, const QString &linkText);
    // Counts each tag once for one game.
    void CountTags(const QStringList &tags);
    // The votes list: its header line and then semicolon-separated rows.
    QStringList &votes() { return m_votes; }

    // The names of a name-and-ID table's rows as written there (inner double
    // quotes turned into apostrophes), in first-seen order.
    QStringList namedNames(Named kind) const;
    // The name of each file, in the order the files are written.
    static QString fileName(int file);
    // Appends the bytes of one file (byte-order mark, header and rows, CR LF
    // after each) to out: UTF-8 when unicode, else seven-bit ASCII.
    void appendFile(int file, bool unicode, QByteArray &out) const;
    // Every file name with its lines, in the order the files are written.
    QList<QPair<QString, QStringList>> files() const;
    // Writes the files into the folder; false with an error text when one
    // could not be written.
    bool WriteTables(const QString &folder, bool unicode, QString *error = nullptr) const;

private:
    struct IdPair
    {
        qint64 first;
        qint64 second;
        friend bool operator==(const IdPair &, const IdPair &) = default;
        friend size_t qHash(const IdPair &p, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, p.first, p.second);
        }
    };
    // Rows of an ID and a name, each once ignoring case; the first spelling
    // met is the one written.
    struct NamedTable
    {
        struct Row
        {
            qint64 id;
            QString name;
            mutable QString folded; // of the quoted form, made when first compared
            qsizetype nextSameId = -1;
        };
        QList<Row> rows;
        QHash<qint64, qsizetype> firstById;
        void add(qint64 id, const QString &name);
    };
    // Rows of two IDs, each once.
    struct PairTable
    {
        QList<IdPair> rows;
        // The pairs seen so far. Both IDs of a pair from the site fit 32 bits:
        // such a pair is one 64-bit key in an open-addressed table (empty
        // places hold kEmpty); any other pair goes to the plain set.
        static constexpr quint64 kEmpty = ~quint64(0);
        std::vector<quint64> keys;
        qsizetype used = 0;
        int shift = 64;
        QSet<IdPair> others;
        void add(qint64 first, qint64 second);
        bool insertKey(quint64 key);
    };
    struct RelatedRow
    {
        qint64 game;
        qint64 linked;
        QString text;
    };
    struct TagCount
    {
        QString text; // first-seen spelling
        int count = 0;
    };

    std::array<NamedTable, kNamedCount> m_named;
    std::array<PairTable, kNamedCount> m_gameLinks;
    PairTable m_expansion;
    std::array<QList<RelatedRow>, kRelatedCount> m_related;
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
