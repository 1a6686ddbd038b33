/*
 * Reads one game element of a site XML document into per-game fields: names, person and category
 * lists, expansion and related links, numeric fields, polls, market prices and player-count marks.
 * ReadGame first clears all per-game state, then passes each element child to walkChild, which
 * picks a handler from a name-to-kind table the constructor builds once. It then derives the
 * displayed name, normalised numbers, description, collection entry and marks. Links that belong
 * in the shared RunTables are only queued in m_records while reading; RecordGame replays them, and
 * counts tags, afterwards. ExtractGame runs both steps for each game, and one extractor is reused
 * across games.
 */
#include "loader/gameextractor.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"
#include "loader/gameextractor_text.h"
#include "loader/personalcollection.h"
#include "loader/tables.h"
#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace tabulon {

using namespace extractor;

namespace {

using Named = RunTables::Named;
using Related = RunTables::Related;

// Integer forms of the Named kinds, used both as indices into m_lists and as the subKind of item
// records.
constexpr int kDesigner = int(Named::Designer);
constexpr int kPublisher = int(Named::Publisher);
constexpr int kArtist = int(Named::Artist);
constexpr int kMechanic = int(Named::Mechanic);
constexpr int kCategory = int(Named::Category);
constexpr int kDomain = int(Named::Domain);
constexpr int kFamily = int(Named::Family);

// Element names of the plain game fields. A field's position here is its index in m_numbers.
constexpr const char *kGameFields[GameExtractor::kGameFieldCount] = {
    "yearpublished", "minplayers",  "maxplayers", "playingtime",
    "minplaytime",   "maxplaytime", "age"};
// The rating fields follow the game fields in m_numbers, starting at index kGameFieldCount.
constexpr const char *kRatingFields[GameExtractor::kRatingFieldCount] = {
    "usersrated",    "average", "bayesaverage", "rank",  "rank_wg", "numcomments", "numweights",
    "averageweight", "stddev",  "median",       "owned", "trading", "wanting",     "wishing"};
// These indices must match the positions of "minplayers" and "maxplayers" in kGameFields.
constexpr int kMinPlayersField = 1;
constexpr int kMaxPlayersField = 2;
// Positions of "rank" (3) and "rank_wg" (4) within kRatingFields, offset by the game fields.
constexpr int kRankField = GameExtractor::kGameFieldCount + 3;
constexpr int kRankWgField = GameExtractor::kGameFieldCount + 4;

bool Eq(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

// "TRUE" in any case, without building a string.
bool IsTrueText(const char *text)
{
    // The loop stops at the first mismatch, so a shorter text ends at its terminator and is never
    // read past. "True" matches; "TRUEX" fails at the final check.
    static constexpr char kTrue[] = "TRUE";
    for (int i = 0; i < 4; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != kTrue[i])
            return false;
    }
    return text[4] == '\0';
}

// An element has text exactly when it holds one text node and no element:
// an empty element, or one with children, is passed over.
const char *ElementText(pugi::xml_node element)
{
    // The pointer returned belongs to the parsed document and is valid only while that document
    // lives.
    const char *text = nullptr;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            // A second text or CDATA node (such as text beside a CDATA section) means the element
            // has no single text.
            if (text)
                return nullptr;
            text = c.value();
            break;
        case pugi::node_element:
            return nullptr;
        default:
            break;
        }
    }
    return text;
}

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A number written with "." as decimal point, blanks around it allowed; read
// straight from the document's bytes.
std::optional<double> DecimalNumber(const char *text)
{
    // Only the trimmed range [begin, end) is parsed, so " 12.50 " gives 12.5.
    const char *begin = text;
    const char *end = text + std::strlen(text);
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    // std::from_chars does not accept a leading "+", so it is skipped here: "+3" gives 3.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    // Trailing characters, an empty text, or a non-finite result such as "inf" all give no value.
    // A comma decimal, as in "12,50", stops at the comma and is rejected.
    if (error != std::errc() || rest != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A document text as UTF-16. Numbers and poll labels are short ASCII, read
// here without building a string on the heap (a game has hundreds of them);
// anything else is decoded as usual.
class ShortText
{
public:
    explicit ShortText(const char *text)
    {
        // At most 32 ASCII bytes are widened into the buffer. Stopping early, on a non-ASCII byte
        // or at the size limit, means the buffer cannot hold the text.
        qsizetype n = 0;
        while (n < kSize && text[n] && uchar(text[n]) < 0x80) {
            m_buffer[n] = char16_t(uchar(text[n]));
            ++n;
        }
        // A text of exactly 32 ASCII bytes still fits, because text[32] is then the terminator; a
        // 33rd byte triggers the full UTF-8 decode.
        if (text[n]) {
            m_decoded = QString::fromUtf8(text);
            m_view = m_decoded;
        } else {
            m_view = QStringView(m_buffer, n);
        }
    }
    // The view points into this object's own buffer or string, so a copy would point into the
    // original. Each use keeps the object as a local for as long as its view is read.
    ShortText(const ShortText &) = delete;
    ShortText &operator=(const ShortText &) = delete;

    QStringView view() const { return m_view; }

private:
    static constexpr qsizetype kSize = 32;
    char16_t m_buffer[kSize];
    QString m_decoded;
    QStringView m_view;
};

std::optional<int> IntegerText(const char *text)
{
    return ParseInteger(ShortText(text).view());
}

std::optional<int> IntegerAttribute(pugi::xml_node element, const char *name)
{
    const pugi::xml_attribute a = element.attribute(name);
    if (!a)
        return std::nullopt;
    return IntegerText(a.value());
}

bool IsInbound(pugi::xml_node element)
{
    // A missing attribute counts as outbound; only "true", in any letter case, counts as inbound.
    const pugi::xml_attribute a = element.attribute("inbound");
    return a && IsTrueText(a.value());
}

// {2, 3, 4} with ", " gives "2, 3, 4"; an empty list gives an empty string.
QString JoinInts(const QList<int> &values, const QString &separator)
{
    QString out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += separator;
        out += QString::number(values.at(i));
    }
    return out;
}

// The part of a picture address that names the picture itself.
QStringView PictureKey(const QString &url)
{
    // The key is the text after the first "pic" up to the next ".jpg", or to the end when there is
    // none. For example, "a/pic123.jpg" gives "123". Without "pic", the key starts at the
    // beginning.
    const QStringView view(url);
    qsizetype start = view.indexOf(u"pic");
    start = start < 0 ? 0 : start + 3;
    qsizetype end = view.indexOf(u".jpg", start);
    if (end < 0)
        end = view.size();
    return view.mid(start, end - start);
}

} // namespace

GameExtractor::GameExtractor(const Settings &settings, const SanitiseOptions &sanitise,
                             RunTables &tables, GameSideData &side, const ResultColumns &columns)
    : m_settings(settings), m_columns(&columns), m_sanitise(sanitise), m_tables(tables),
      m_side(side), m_genre(genreConstants(settings.genre)), m_rpgs(settings.genre == Genre::RPGs)
{
    // Element names are tested in this order and the first that matches
    // decides, except that one name may serve several of the lists ("RPG
    // Items" files its categories under both category and family). Worked
    // out once, so the walk looks each name up instead of comparing it with
    // every one of them.
    const std::pair<const char *, ChildKind> fixed[] = {
        {"name", ChildKind::Name},
        {"image", ChildKind::Image},
        {"thumbnail", ChildKind::Thumbnail},
        {"description", ChildKind::Description},
        {"boardgameexpansion", ChildKind::Expansion},
        {"boardgameimplementation", ChildKind::Implementation},
        {"boardgamecompilation", ChildKind::Compilation},
        {"boardgameintegration", ChildKind::Integration},
        {"boardgameaccessory", ChildKind::Accessory},
        {"marketplacehistory", ChildKind::Market},
        {"poll", ChildKind::Poll},
        {"link", ChildKind::Link},
        {m_genre.designer, ChildKind::Designer},
        {m_genre.publisher, ChildKind::Publisher},
        {m_genre.artist, ChildKind::Artist},
    };
    // Because a rule is set only while its kind is still Other, the first pair in this table
    // claims a name and later pairs with the same name are ignored.
    for (const auto &[name, kind] : fixed) {
        ChildRule &rule = m_childRules[name];
        if (rule.kind == ChildKind::Other)
            rule = {kind, 0};
    }
    const char *const lists[] = {m_genre.category, m_genre.mechanic, m_genre.domain,
                                 m_genre.family};
    // Bit i marks list i: 1 category, 2 mechanic, 4 domain, 8 family. walkChild tests the same
    // bits.
    for (int i = 0; i < 4; ++i) {
        ChildRule &rule = m_childRules[lists[i]];
        if (rule.kind == ChildKind::Other)
            rule.kind = ChildKind::Lists;
        // A list name already claimed by a fixed kind gets no list bit. When category and family
        // share one name, that name's rule carries bits 1 and 8 (9), so both lists are read from
        // the element.
        if (rule.kind == ChildKind::Lists)
            rule.lists |= quint8(1 << i);
    }

    m_names.reserve(16);
    m_bestCounts.reserve(kMaxPlayers);
    m_recoCounts.reserve(kMaxPlayers);
}

size_t GameExtractor::ChildRules::bucketOf(const char *name, size_t length)
{
    // The empty name always goes to bucket 0.
    if (length == 0)
        return 0;
    const auto first = static_cast<unsigned char>(name[0]);
    const auto last = static_cast<unsigned char>(name[length - 1]);
    // For "name": 4·7 + 'n' (110) + 'e' (101)·3 = 441, taken modulo kBuckets.
    return (length * 7 + first + last * 3) % kBuckets;
}

bool GameExtractor::ChildRules::Entry::is(const char *other, size_t length) const
{
    // Lengths are compared before bytes, so memcmp never reads past the shorter name.
    return size_t(name.size()) == length && std::memcmp(name.constData(), other, length) == 0;
}

const GameExtractor::ChildRules::Entry *GameExtractor::ChildRules::find(const char *name) const
{
    const size_t length = std::strlen(name);
    for (const Entry &entry : m_buckets[bucketOf(name, length)]) {
        if (entry.is(name, length))
            return &entry;
    }
    return nullptr;
}

GameExtractor::ChildRule GameExtractor::ChildRules::value(const char *name) const
{
    const Entry *entry = find(name);
    return entry ? entry->rule : ChildRule{};
}

// The reference points into a bucket vector and becomes invalid when a later insert into the same
// bucket reallocates it. The constructor finishes with each reference before making the next call.
GameExtractor::ChildRule &GameExtractor::ChildRules::operator[](const char *name)
{
    const size_t length = std::strlen(name);
    std::vector<Entry> &bucket = m_buckets[bucketOf(name, length)];
    for (Entry &entry : bucket) {
        if (entry.is(name, length))
            return entry.rule;
    }
    // The name's bytes are copied into the entry, so the table does not depend on the caller's
    // pointer staying valid.
    bucket.push_back({QByteArray(name, qsizetype(length)), ChildRule{}});
    return bucket.back().rule;
}

// Two addresses that differ only outside the key, such as in the part before "pic" or after
// ".jpg", count as the same picture.
bool GameExtractor::SamePicture(const QString &a, const QString &b)
{
    return PictureKey(a) == PictureKey(b);
}

// Most names and numbers are printable ASCII without a character that any
// cleaning step looks at ("_" of the marker, "&", quotes, brackets, markup,
// control characters): without substitutions such a text comes out as it
// went in, and reading it is all there is to do.
bool GameExtractor::untouched(const char *text) const
{
    // Any substitution in the options sends every text through the full cleaning path.
    if (!m_sanitise.substitutions.isEmpty())
        return false;
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '_':
        case '&':
        case '"':
        case '[':
        case ']':
        case '<':
        case '>':
            return false;
        default:
            // Control characters and every non-ASCII byte also force the full path, which is why a
            // text that passes can be read as Latin-1 below. "Catan 1995" passes; "Rock & Roll"
            // does not.
            if (uchar(*p) < 32 || uchar(*p) >= 0x80)
                return false;
        }
    }
    return true;
}

QString GameExtractor::clean(const char *text) const
{
    // Text that cleaning would leave unchanged skips the UTF-8 decode and the cleaning passes
    // entirely.
    if (untouched(text))
        return QString::fromLatin1(text);
    return SettleDecoded(CleanText(Utf8(text), m_sanitise), m_sanitise);
}

QString GameExtractor::sanitised(const char *text) const
{
    if (untouched(text))
        return QString::fromLatin1(text);
    return SanitiseField(Utf8(text), m_sanitise);
}

// Every per-game member is reset so that nothing read from one game carries into the next. m_today
// is left as it is.
void GameExtractor::clear()
{
    m_id = 0;
    m_idText.clear();
    m_line = IdListLine();
    m_personal = nullptr;
    m_entry = -1;
    m_names.clear();
    m_primary = -1;
    m_name.clear();
    m_otherNames.clear();
    for (QStringList &list : m_lists)
        list.clear();
    m_image.clear();
    m_thumbnail.clear();
    m_descriptionUtf8 = {};
    m_description.clear();
    m_expansionIds.clear();
    m_baseIds.clear();
    m_baseNames.clear();
    for (QStringList &list : m_relatedIds)
        list.clear();
    for (QStringList &list : m_relatedNames)
        list.clear();
    m_price = 0;
    m_agePoll = 0;
    m_bestCounts.clear();
    m_recoCounts.clear();
    m_brn = {};
    m_categoryExpansion = false;
    m_hasRatings = false;
    for (QString &n : m_numbers)
        n.clear();
    // Every player count starts unmarked; computeMarks sets them only when recobest is on.
    m_marks.fill(MarkNo);
    m_tags = {};
    m_records.clear();
}

// ReadGame changes only the extractor's own members; RecordGame is the step that writes into the
// shared tables.
void GameExtractor::ExtractGame(pugi::xml_node game, qint64 id, const IdListLine &line,
                                const PersonalCollection *personal, int lineIndex)
{
    ReadGame(game, id, line, personal, lineIndex);
    RecordGame();
}

void GameExtractor::RecordGame()
{
    // Tags are fetched and counted only when tag download is on; otherwise m_tags stays as clear()
    // left it.
    if (m_settings.download_tag) {
        m_tags = m_side.tags(m_id);
        m_tables.CountTags(m_tags.site);
    }
    // The queued records are replayed in document order.
    for (const TableRecord &r : m_records) {
        switch (r.kind) {
        case TableRecord::Item:
            m_tables.RecordItem(Named(r.subKind), r.first, r.text, r.second);
            break;
        case TableRecord::Expansion:
            // Expansion records always hold (base, expansion), whichever direction the link had in
            // the document.
            m_tables.RecordExpansion(r.first, r.second);
            break;
        case TableRecord::Related:
            m_tables.RecordRelated(Related(r.subKind), r.first, r.second, r.text);
            break;
        }
    }
}

void GameExtractor::ReadGame(pugi::xml_node game, qint64 id, const IdListLine &line,
                             const PersonalCollection *personal, int lineIndex)
{
    // Clearing first is what lets one extractor be reused for every game.
    clear();
    m_id = id;
    m_idText = QString::number(id);
    m_line = line;
    m_personal = personal;

    for (pugi::xml_node child = game.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            walkChild(child);
    }

    // Name: the primary one, else the first; the rest in document order.
    const int chosen = m_primary >= 0 ? m_primary : 0;
    // The primary name is used when one was marked, otherwise the first. For example, names A, B
    // (primary), C give name B and other names A and C. A game without names gets an empty name.
    m_name = m_names.value(chosen);
    for (int i = 0; i < m_names.size(); ++i) {
        if (i != chosen)
            m_otherNames.append(m_names.at(i));
    }

    // Numbers are read after the walk, straight from the game element, so their position among the
    // children does not matter.
    readNumericFields(game);

    // Cleaned straight from the document's bytes: a description can run to
    // tens of kilobytes, of which a limited field needs only the start.
    if (m_settings.descri) {
        // A negative character limit counts as 0; -1 is passed when the description is not
        // limited.
        const int limit = m_settings.limitdesc ? std::max(0, m_settings.chardesc) : -1;
        m_description = SiteDescriptionText(m_descriptionUtf8, m_sanitise, m_rpgs, limit);
    }

    // The collection entry, found by the line's collection ID (padded to six
    // on the line, plain in the export).
    if (personal && !personal->isEmpty()) {
        // A padded collection ID such as "000123" parses to 123 and is looked up as "123". A
        // non-numeric ID is looked up exactly as written.
        const QString item = line.collectionId();
        const std::optional<int> number = ParseInteger(item);
        m_entry = personal->FindEntry(number ? QString::number(*number) : item, lineIndex);
    }
    if (m_settings.persnam && m_entry >= 0) {
        // An export without the name column must not blank the site's name.
        const QString own = m_personal->name.value(m_entry);
        // The collection's own name replaces the site's only when it is non-empty, and it is
        // sanitised like other fields.
        if (!own.isEmpty())
            m_name = SanitiseField(own, m_sanitise);
    }

    // Marks need both the player range from the numbers and the collection entry, so they come
    // last.
    if (m_settings.recobest)
        computeMarks();
}

void GameExtractor::walkChild(pugi::xml_node child)
{
    // A name with no rule gets the default Other kind and is passed over.
    const ChildRule rule = m_childRules.value(child.name());
    switch (rule.kind) {
    case ChildKind::Name:
        // In RPG documents, names are in a "value" attribute and are marked primary by
        // type="primary". Elsewhere, names are element text marked by primary="true".
        if (m_rpgs) {
            const pugi::xml_attribute value = child.attribute("value");
            if (!value)
                return;
            m_names.append(clean(value.value()));
            if (Eq(child.attribute("type").value(), "primary"))
                m_primary = int(m_names.size()) - 1;
        } else if (const char *text = ElementText(child)) {
            m_names.append(clean(text));
            if (Eq(child.attribute("primary").value(), "true"))
                m_primary = int(m_names.size()) - 1;
        }
        break;
    case ChildKind::Image:
        // Only the first image and the first thumbnail with text are kept.
        if (m_image.isEmpty()) {
            if (const char *text = ElementText(child))
                m_image = Utf8(text);
        }
        break;
    case ChildKind::Thumbnail:
        if (m_thumbnail.isEmpty()) {
            if (const char *text = ElementText(child))
                m_thumbnail = Utf8(text);
        }
        break;
    case ChildKind::Description:
        // Only the raw bytes are kept here; a later description element replaces an earlier one,
        // and cleaning happens once in ReadGame.
        if (const char *text = ElementText(child))
            m_descriptionUtf8 = text;
        break;
    case ChildKind::Expansion:
        readExpansionLink(child);
        break;
    case ChildKind::Implementation:
        readRelated(child, int(Related::Reimp), int(Related::ReimpBy));
        break;
    case ChildKind::Compilation:
        readRelated(child, int(Related::Contains), int(Related::IsContained));
        break;
    case ChildKind::Integration:
        // Integrations and accessories have one kind for both link directions.
        readRelated(child, int(Related::Integration), int(Related::Integration));
        break;
    case ChildKind::Accessory:
        readRelated(child, int(Related::Accessories), int(Related::Accessories));
        break;
    case ChildKind::Market:
        if (m_settings.price)
            readPrice(child);
        break;
    case ChildKind::Poll: {
        const char *pollName = child.attribute("name").value();
        if (Eq(pollName, "suggested_numplayers"))
            readPlayerCountPoll(child);
        else if (Eq(pollName, "suggested_playerage"))
            readAgePoll(child);
        break;
    }
    case ChildKind::Link:
        // "link" elements are read only for RPGs. In other genres, the lists come from their own
        // elements.
        if (m_rpgs)
            readFamilyLink(child);
        break;
    case ChildKind::Designer:
        readPerson(kDesigner, child);
        break;
    case ChildKind::Publisher:
        readPerson(kPublisher, child);
        break;
    case ChildKind::Artist:
        readPerson(kArtist, child);
        break;
    // One element may feed several lists, as its rule's bits say; only the category list checks
    // for the expansion marker.
    case ChildKind::Lists:
        if (rule.lists & 1)
            readListElement(kCategory, child, true);
        if (rule.lists & 2)
            readListElement(kMechanic, child, false);
        if (rule.lists & 4)
            readListElement(kDomain, child, false);
        if (rule.lists & 8)
            readListElement(kFamily, child, false);
        break;
    case ChildKind::Other:
        break;
    }
}

// The name always joins the game's list, but a shared-table record is queued only when the item
// has a readable ID.
void GameExtractor::addNamed(int kind, const QString &name, std::optional<int> itemId)
{
    m_lists[size_t(kind)].append(name);
    if (itemId)
        m_records.push_back({TableRecord::Item, quint8(kind), *itemId, m_id, name});
}

void GameExtractor::readPerson(int kind, pugi::xml_node element)
{
    const char *text = ElementText(element);
    if (!text)
        return;
    // Each of the three person kinds has its own separator setting; any kind other than designer
    // or publisher uses the artist separator.
    const QString &separator = kind == kDesigner    ? m_settings.sepa_designer
                               : kind == kPublisher ? m_settings.sepa_publisher
                                                    : m_settings.sepa_artist;
    const QString name = BlankOutSeparator(clean(text), separator);
    addNamed(kind, name, IntegerAttribute(element, "objectid"));
}

void GameExtractor::readListElement(int kind, pugi::xml_node element, bool categoryTest)
{
    const char *text = ElementText(element);
    if (!text)
        return;
    const QString name = clean(text);
    addNamed(kind, name, IntegerAttribute(element, "objectid"));
    // The match is exact and case-sensitive; it marks the game as an expansion by category.
    if (categoryTest && name == u"Expansion for Base-game")
        m_categoryExpansion = true;
}

// Both the link text and a readable objectid are required. Expansion names are not kept, but base
// game names are, cleaned.
void GameExtractor::readExpansionLink(pugi::xml_node element)
{
    const char *text = ElementText(element);
    const std::optional<int> linked = IntegerAttribute(element, "objectid");
    if (!text || !linked)
        return;
    const QString linkedId = QString::number(*linked);
    if (!IsInbound(element)) {
        m_expansionIds.append(linkedId);
        m_records.push_back({TableRecord::Expansion, 0, m_id, *linked, {}});
    } else {
        m_baseIds.append(linkedId);
        m_records.push_back({TableRecord::Expansion, 0, *linked, m_id, {}});
        m_baseNames.append(clean(text));
    }
}

// inboundKind is chosen for an inbound link and outboundKind otherwise.
void GameExtractor::readRelated(pugi::xml_node element, int inboundKind, int outboundKind)
{
    const char *text = ElementText(element);
    const std::optional<int> linked = IntegerAttribute(element, "objectid");
    if (!text || !linked)
        return;
    const int kind = IsInbound(element) ? inboundKind : outboundKind;
    const QString linkedId = QString::number(*linked);
    // Unlike other names, related names are stored and recorded as decoded, without cleaning.
    const QString raw = Utf8(text);
    m_relatedIds[size_t(kind)].append(linkedId);
    m_relatedNames[size_t(kind)].append(raw);
    m_records.push_back({TableRecord::Related, quint8(kind), m_id, *linked, raw});
}

void GameExtractor::readPrice(pugi::xml_node history)
{
    // With the days-ago period, only sales dated on or after today minus the set days count;
    // otherwise every listing with a price counts.
    const bool period = m_settings.prices == PricePeriod::DaysAgo;
    QDate earliest;
    if (period) {
        // A set m_today takes the place of the current date.
        const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
        earliest = today.addDays(-m_settings.days);
    }
    double sum = 0;
    int count = 0;
    for (pugi::xml_node listing : history.children("listing")) {
        const pugi::xml_node priceNode = listing.child("price");
        const char *amountText = ElementText(priceNode);
        if (!amountText)
            continue;
        if (period) {
            // A sale without a readable date cannot be placed in the period.
            const char *saleDate = ElementText(listing.child("saledate"));
            if (!saleDate)
                continue;
            const QDateTime sold = ParseWebDate(Utf8(saleDate));
            if (!sold.isValid() || sold.date() < earliest)
                continue;
        }
        // An amount that does not parse skips the listing.
        const std::optional<double> amount = DecimalNumber(amountText);
        if (!amount)
            continue;
        const QString currency = Utf8(priceNode.attribute("currency").value());
        double factor = 0;
        // The loop runs through every currency, so when a currency appears twice the later factor
        // wins. A currency not in the table leaves the factor at 0 and skips the listing.
        for (size_t i = 0; i < m_settings.curr.size(); ++i) {
            if (!m_settings.curr[i].isEmpty() && m_settings.curr[i] == currency)
                factor = m_settings.conv[i];
        }
        if (factor == 0 || !std::isfinite(factor))
            continue;
        // Amounts are divided by the factor, so 30 at a factor of 1.5 gives 20. Results that are
        // not positive and finite are dropped.
        const double converted = *amount / factor;
        if (converted > 0 && std::isfinite(converted)) {
            sum += converted;
            ++count;
        }
    }
    // The price is the mean of the converted amounts: listings of 20 and 40 give 30. It is 0 when
    // none qualifies.
    m_price = count > 0 ? sum / count : 0;
}

void GameExtractor::readPlayerCountPoll(pugi::xml_node poll)
{
    for (pugi::xml_node group = poll.first_child(); group; group = group.next_sibling()) {
        if (group.type() != pugi::node_element)
            continue;
        const ShortText raw(group.attribute("numplayers").value());
        QStringView players = raw.view();
        QString withoutPlus;
        // A count written with "+" stands for one more than its number: "4+" becomes 5.
        const bool plus = players.contains(u'+');
        if (plus) {
            withoutPlus = players.toString();
            withoutPlus.remove(u'+');
            players = withoutPlus;
        }
        const std::optional<int> parsed = ParseInteger(players);
        if (!parsed)
            continue;
        // The count is widened before adding, so the largest int with "+" cannot overflow before
        // the range check.
        const qint64 count = qint64(*parsed) + (plus ? 1 : 0);
        if (count < 1 || count > kMaxPlayers)
            continue;
        std::array<int, 3> votes{};
        for (pugi::xml_node result = group.first_child(); result; result = result.next_sibling()) {
            const pugi::xml_attribute value = result.attribute("value");
            if (!value)
                continue;
            int which = -1;
            if (Eq(value.value(), "Best"))
                which = Best;
            else if (Eq(value.value(), "Recommended"))
                which = Recommended;
            else if (Eq(value.value(), "Not Recommended"))
                which = NotRecommended;
            // A missing or unreadable vote count counts as 0.
            if (which >= 0)
                votes[size_t(which)] =
                    IntegerText(result.attribute("numvotes").value()).value_or(0);
        }
        const int b = votes[Best], r = votes[Recommended], n = votes[NotRecommended];
        // Best needs more Best votes than either other answer, and it also counts as recommended.
        // For example, B=10, R=8, N=2 gives both, B=5, R=12, N=3 gives recommended only, and a
        // 5/5/5 tie gives neither.
        if (r < b && n < b) {
            m_bestCounts.append(int(count));
            m_recoCounts.append(int(count));
        } else if (r >= b && n < r) {
            m_recoCounts.append(int(count));
        }
        // Votes are stored for every valid count, classified or not. A later group with the same
        // count replaces the earlier votes.
        m_brn[size_t(count - 1)] = votes;
    }
}

void GameExtractor::readAgePoll(pugi::xml_node poll)
{
    // Doubles: votes times ages can pass 32 bits on absurd input.
    double sum = 0;
    double total = 0;
    for (pugi::xml_node group = poll.first_child(); group; group = group.next_sibling()) {
        for (pugi::xml_node result = group.first_child(); result; result = result.next_sibling()) {
            const pugi::xml_attribute value = result.attribute("value");
            const pugi::xml_attribute votes = result.attribute("numvotes");
            if (!value || !votes)
                continue;
            const ShortText raw(value.value());
            QStringView age = raw.view();
            QString withoutAndUp;
            // " and up" is 7 characters long, so "12 and up" becomes 12.
            const qsizetype andUp = age.indexOf(u" and up");
            if (andUp >= 0) {
                withoutAndUp = age.toString();
                withoutAndUp.remove(andUp, 7);
                age = withoutAndUp;
            }
            const std::optional<int> years = ParseInteger(age);
            const std::optional<int> count = IntegerText(votes.value());
            if (!years || !count)
                continue;
            sum += double(*years) * double(*count);
            total += double(*count);
        }
    }
    // The age is the vote-weighted mean: 10 votes for 8 and 30 for 12 give (80 + 360) / 40 = 11.
    // With no votes it is 0.
    m_agePoll = total == 0 ? 0 : sum / total;
}

void GameExtractor::readFamilyLink(pugi::xml_node link)
{
    const char *type = link.attribute("type").value();
    int kind = -1;
    // Only the first list whose name matches the type is chosen, so a link feeds one list even
    // when two lists share that name.
    if (Eq(type, m_genre.category))
        kind = kCategory;
    else if (Eq(type, m_genre.mechanic))
        kind = kMechanic;
    else if (Eq(type, m_genre.domain))
        kind = kDomain;
    else if (Eq(type, m_genre.family))
        kind = kFamily;
    const pugi::xml_attribute value = link.attribute("value");
    if (kind < 0 || !value || !*value.value())
        return;
    addNamed(kind, clean(value.value()), IntegerAttribute(link, "id"));
}

// A field that is missing, or that does not hold a single text, reads as "0".
void GameExtractor::readNumericFields(pugi::xml_node game)
{
    auto fieldValue = [this](pugi::xml_node element) {
        const char *text = ElementText(element);
        return text ? sanitised(text) : QStringLiteral("0");
    };
    for (int i = 0; i < kGameFieldCount; ++i)
        m_numbers[size_t(i)] = fieldValue(game.child(kGameFields[i]));

    const pugi::xml_node ratings = game.child("statistics").child("ratings");
    // Without ratings, the rating fields keep the empty values clear() gave them and are not
    // normalised below.
    m_hasRatings = bool(ratings);
    if (m_hasRatings) {
        for (int i = 0; i < kRatingFieldCount; ++i)
            m_numbers[size_t(kGameFieldCount + i)] = fieldValue(ratings.child(kRatingFields[i]));

        // Version-1 documents carry the ranks only in the ranks list, in one
        // of three shapes; the last match wins.
        auto fromRanks = [&](int field, const char *type, const char *rankName, const char *name) {
            QString &value = m_numbers[size_t(field)];
            // Only a rank that is still exactly "0" is looked up in the ranks list, so a direct
            // rank element takes precedence.
            if (value != u"0")
                return;
            // The three shapes are a rank element with a type attribute and text, one with
            // rankname/rankvalue children, and one with name/value attributes. A later match
            // overwrites an earlier one.
            for (pugi::xml_node rank : ratings.child("ranks").children()) {
                if (rank.type() != pugi::node_element)
                    continue;
                if (Eq(rank.attribute("type").value(), type)) {
                    if (const char *text = ElementText(rank))
                        value = sanitised(text);
                }
                const char *label = ElementText(rank.child("rankname"));
                if (label && Eq(label, rankName)) {
                    if (const char *text = ElementText(rank.child("rankvalue")))
                        value = sanitised(text);
                }
                if (Eq(rank.attribute("name").value(), name))
                    value = sanitised(rank.attribute("value").value());
            }
        };
        fromRanks(kRankField, "boardgame", "Board Game Rank", "boardgame");
        fromRanks(kRankWgField, "wargame", "Strategy Game Rank", "wargames");
        // "Not Ranked", in any letter case, is stored as 0.
        for (int field : {kRankField, kRankWgField}) {
            QString &value = m_numbers[size_t(field)];
            if (value.compare(u"not ranked", Qt::CaseInsensitive) == 0)
                value = QStringLiteral("0");
        }
    }

    // The game fields are always normalised, and the rating fields only when ratings were present.
    for (int i = 0; i < kNumericFieldCount; ++i) {
        if (i < kGameFieldCount || m_hasRatings)
            m_numbers[size_t(i)] = NumberOrZero(m_numbers[size_t(i)]);
    }
}

// The base mark is Yes inside the min–max player range and No outside it. For example, min 2 and
// max 4 give 1 No, 2 to 4 Yes, and 5 or more No.
void GameExtractor::computeMarks()
{
    const int minPlayers = IntegerOr(m_numbers[kMinPlayersField], 0);
    const int maxPlayers = IntegerOr(m_numbers[kMaxPlayersField], 0);
    for (int count = 1; count <= kMaxPlayers; ++count)
        m_marks[size_t(count - 1)] = count >= minPlayers && count <= maxPlayers ? MarkYes : MarkNo;

    QString reco;
    QString best;
    // The short form takes the game's own poll results; otherwise the collection entry's text is
    // used, when there is one. With neither, both texts stay empty.
    if (m_settings.use_brief) {
        reco = JoinInts(m_recoCounts, QStringLiteral(", "));
        best = JoinInts(m_bestCounts, QStringLiteral(", "));
    } else if (m_entry >= 0) {
        reco = m_personal->recplayers.value(m_entry);
        best = m_personal->bestplayers.value(m_entry);
    }
    // The "not with any number" phrases are removed so that they add no items to the split below.
    reco.remove(QStringLiteral("(Not recommended with any number)"));
    best.remove(QStringLiteral("(Not best with any number)"));

    auto apply = [&](QString text, Mark mark) {
        text.remove(u' ');
        auto markOne = [&](qint64 count) {
            if (count >= 1 && count <= kMaxPlayers && count >= minPlayers && count <= maxPlayers)
                m_marks[size_t(count - 1)] = mark;
        };
        for (const QString &item : SplitCommaText(text)) {
            // "morethan3" marks 3 and every count above it, up to kMaxPlayers.
            if (item.startsWith(u"morethan")) {
                if (const std::optional<int> from = ParseInteger(QStringView(item).mid(8))) {
                    for (qint64 count = std::max(*from, 1); count <= kMaxPlayers; ++count)
                        markOne(count);
                }
            } else if (const std::optional<int> count = ParseInteger(item)) {
                markOne(*count);
            }
        }
    };
    // Best is applied after recommended, so it wins where both name a count. With min 2, max 4,
    // reco "3, 4" and best "3", the result is 2 Yes, 3 Best, 4 Reco. Counts outside the range are
    // never marked.
    apply(reco, MarkReco);
    apply(best, MarkBest);
}

} // namespace tabulon
