#pragma once

#include "loader/genreconstants.h"
#include "loader/idlistline.h"
#include "loader/resultcolumns.h"
#include "loader/sanitise.h"
#include "loader/sidedata.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <array>
#include <optional>
#include <vector>

namespace tabulon {

class RunTables;
struct PersonalCollection;
struct Settings;

// Turns one game's element of a game document into its result line. One
// extractor serves a whole run: ExtractGame clears and refills the per-game
// state, so the containers keep their capacity from game to game.
//
// The settings, tables and side data must outlive the extractor; the genre
// is taken from the settings when it is constructed.
class GameExtractor
{
public:
    // The line is written by the columns (the result file's own unless a
    // test brings its own table), which must outlive the extractor.
    GameExtractor(const Settings &settings, const SanitiseOptions &sanitise, RunTables &tables,
                  GameSideData &side, const ResultColumns &columns = StandardResultColumns());

    // The day the price period ends; an invalid date (the default) means the
    // current date at the time of extraction.
    void setToday(const QDate &today) { m_today = today; }

    // Reads the game's children, records its links in the run's tables
    // (also for games the loader's filters drop later) and works out every
    // value of its line. With "Download tags" it asks the side data for the
    // tags first and counts the site's tags in the tables. personal may be
    // null when no collection is loaded; lineIndex is the ID-list line's
    // position, where its collection entry usually sits.
    void ExtractGame(pugi::xml_node game, qint64 id, const IdListLine &line,
                     const PersonalCollection *personal, int lineIndex);
    // ExtractGame in two steps. ReadGame works out the values from the
    // document alone and touches neither the tables nor the side data, so
    // extractors of one run may read games on several threads at once
    // (the document and the collection are only read); RecordGame, on the
    // run's own thread and in list order, then asks for the tags and
    // records the game's links in the tables.
    void ReadGame(pugi::xml_node game, qint64 id, const IdListLine &line,
                  const PersonalCollection *personal, int lineIndex);
    void RecordGame();
    // The result line of the game last extracted, one value per result
    // field (ResultFieldNames of the same columns). Asks the side data for
    // pictures, votes, plays and languages.
    QString AssembleLine();

    qint64 id() const { return m_id; }
    // The name shown for the game (the user's own name with "Use pers. names").
    QString name() const { return m_name; }
    bool isExpansion() const { return m_categoryExpansion || !m_baseIds.isEmpty(); }
    // Average recent sale price in the main currency; 0 without "Price info".
    double price() const { return m_price; }

    // Same picture when the addresses agree from after the first "pic" up to
    // the first ".jpg" (so size variants of one picture match).
    static bool SamePicture(const QString &a, const QString &b);

    // The 21 numeric fields in line order: the seven game fields, then the
    // fourteen rating fields.
    static constexpr int kGameFieldCount = 7;
    static constexpr int kRatingFieldCount = 14;
    static constexpr int kNumericFieldCount = kGameFieldCount + kRatingFieldCount;
    static constexpr int kMaxPlayers = 20;

private:
    friend const ResultColumns &StandardResultColumns();
    static const ResultColumns &standardColumns();

    enum Mark { MarkNo, MarkYes, MarkReco, MarkBest };
    // What the walk does with a child element, by the element's name.
    enum class ChildKind : quint8 {
        Other,
        Name,
        Image,
        Thumbnail,
        Description,
        Expansion,
        Implementation,
        Compilation,
        Integration,
        Accessory,
        Market,
        Poll,
        Link,
        Designer,
        Publisher,
        Artist,
        Lists // one or more of category, mechanic, domain, family
    };
    struct ChildRule
    {
        ChildKind kind = ChildKind::Other;
        quint8 lists = 0; // with Lists: 1 category, 2 mechanic, 4 domain, 8 family
    };
    // The rules by element name, looked up for every element of every
    // document: hashed on the name's length and its first and last letters,
    // which tell the few names apart, and compared in full within a bucket.
    class ChildRules
    {
    public:
        ChildRule value(const char *name) const;
        // The name's rule, made (as Other) when it has none.
        ChildRule &operator[](const char *name);

    private:
        struct Entry
        {
            QByteArray name;
            ChildRule rule;
            bool is(const char *other, size_t length) const;
        };
        static constexpr size_t kBuckets = 64;
        static size_t bucketOf(const char *name, size_t length);
        const Entry *find(const char *name) const;
        std::array<std::vector<Entry>, kBuckets> m_buckets;
    };
    enum Vote { Best, Recommended, NotRecommended };

    void clear();
    void walkChild(pugi::xml_node child);
    // Adds the name to the kind's list and, with its ID, to the run's tables.
    void addNamed(int kind, const QString &name, std::optional<int> itemId);
    void readPerson(int kind, pugi::xml_node element);
    void readListElement(int kind, pugi::xml_node element, bool categoryTest);
    void readExpansionLink(pugi::xml_node element);
    void readRelated(pugi::xml_node element, int inboundKind, int outboundKind);
    void readPrice(pugi::xml_node history);
    void readPlayerCountPoll(pugi::xml_node poll);
    void readAgePoll(pugi::xml_node poll);
    void readFamilyLink(pugi::xml_node link);
    void readNumericFields(pugi::xml_node game);
    void computeMarks();
    bool untouched(const char *text) const;
    // A site text through CleanText and SettleDecoded.
    QString clean(const char *text) const;
    // A site text through SanitiseField.
    QString sanitised(const char *text) const;
    QString personalValue(const QStringList &column) const;
    // A person list's field: the first or all, joined, sanitised, quoted.
    QString personField(int kind, bool onlyFirst, const QString &separator) const;

    const Settings &m_settings;
    const ResultColumns *m_columns;
    SanitiseOptions m_sanitise;
    RunTables &m_tables;
    GameSideData &m_side;
    const GenreConstants &m_genre;
    bool m_rpgs; // the family documents of the RPGs genre
    ChildRules m_childRules;
    QDate m_today;

    // Per-game state.
    qint64 m_id = 0;
    QString m_idText;
    IdListLine m_line;
    const PersonalCollection *m_personal = nullptr;
    int m_entry = -1;

    QStringList m_names;
    int m_primary = -1;
    QString m_name;
    QString m_quotedName; // set when the line is assembled
    QStringList m_otherNames;
    // Designer, publisher, artist, mechanic, category, domain, family, in
    // the order of the run tables' kinds.
    std::array<QStringList, 7> m_lists;
    QString m_image;
    QString m_thumbnail;
    // The document's description, valid while ExtractGame runs, and the
    // text its field gets.
    QByteArrayView m_descriptionUtf8;
    QString m_description;
    QStringList m_expansionIds;
    QStringList m_baseIds;
    QStringList m_baseNames;
    // reimplement, reimplemented, contains, iscontained, integration,
    // accessories.
    std::array<QStringList, 6> m_relatedIds;
    std::array<QStringList, 6> m_relatedNames;
    double m_price = 0;
    double m_agePoll = 0;
    QList<int> m_bestCounts;
    QList<int> m_recoCounts;
    std::array<std::array<int, 3>, kMaxPlayers> m_brn{};
    bool m_categoryExpansion = false;
    bool m_hasRatings = false;
    std::array<QString, kNumericFieldCount> m_numbers;
    std::array<Mark, kMaxPlayers> m_marks{};
    GameSideData::Tags m_tags;
    // What ReadGame found for the tables, in document order, for RecordGame.
    struct TableRecord
    {
        enum Kind : quint8 { Item, Expansion, Related } kind;
        quint8 subKind; // the named or related table
        qint64 first;
        qint64 second;
        QString text;
    };
    std::vector<TableRecord> m_records;
};

} // namespace tabulon
