/*
 * Builds a game's result line from the per-game state that ExtractGame or ReadGame filled in,
 * appending each value to one comma-joined string in a fixed order. Settings switch whole groups
 * of fields on or off, so the number of fields depends on them. Pictures, the QR code, votes,
 * plays and languages are asked of the side data only now, while personal numbers come from the
 * collection entry at m_entry.
 */
#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"
#include "loader/gameextractor.h"
#include "loader/gameextractor_text.h"
#include "loader/personalcollection.h"
#include "loader/tables.h"
#include "settings/settings.h"

// Assembling the result line from what ExtractGame gathered.

namespace tabulon {

using namespace extractor;

namespace {

// The fields of a line, joined by commas as they come instead of being
// collected first: a game line has well over a hundred of them.
struct LineFields
{
    QString line;
    bool first = true;

    // Reserving up front keeps the many appends from reallocating; the spare room is given back by
    // squeeze at the end.
    LineFields() { line.reserve(2048); }
    LineFields &operator<<(const QString &field)
    {
        // No comma before the first field, so the line neither starts nor ends with one.
        if (!first)
            line += u',';
        first = false;
        line += field;
        return *this;
    }
};

// Indices into m_lists, whose order follows the run tables' kinds.
constexpr int kDesigner = int(RunTables::Named::Designer);
constexpr int kPublisher = int(RunTables::Named::Publisher);
constexpr int kArtist = int(RunTables::Named::Artist);
constexpr int kMechanic = int(RunTables::Named::Mechanic);
constexpr int kCategory = int(RunTables::Named::Category);
constexpr int kDomain = int(RunTables::Named::Domain);
constexpr int kFamily = int(RunTables::Named::Family);
} // namespace

// Without a collection entry the field is "0"; a column shorter than the entry yields an empty
// string from value(), which NumberOrZero then gets.
QString GameExtractor::personalValue(const QStringList &column) const
{
    return m_entry >= 0 ? NumberOrZero(column.value(m_entry)) : QStringLiteral("0");
}

QString GameExtractor::AssembleLine()
{
    const Settings &s = m_settings;
    LineFields v;
    auto quotedSanitised = [this](const QString &text) {
        return QuotedForm(SanitiseField(text, m_sanitise));
    };
    // With onlyFirst an empty list gives an empty field; otherwise every name is joined with the
    // separator.
    auto person = [&](int kind, bool onlyFirst, const QString &separator) {
        const QStringList &list = m_lists[size_t(kind)];
        return quotedSanitised(onlyFirst ? list.value(0) : JoinTrimmed(list, separator));
    };

    v << m_idText;
    // Quoted once and reused, since the picture field is built with it too.
    const QString quotedName = quotedSanitised(m_name);
    v << quotedName;
    v << person(kDesigner, s.firstdesi, s.sepa_designer);
    v << person(kPublisher, s.firstpubl, s.sepa_publisher);
    v << person(kArtist, s.firstarti, s.sepa_artist);
    for (const QString &number : m_numbers)
        v << number;
    v << m_line.item(2);

    if (s.images != 0) {
        QString image = m_image;
        QString thumbnail = m_thumbnail;
        bool imagePersonal = false;
        bool thumbnailPersonal = false;
        // The user's pictures, line items 3 and 4, replace the site's only when non-empty and not
        // a size variant of the same picture, so only a really different picture is flagged as
        // personal.
        if (s.persimg) {
            const QString ownImage = m_line.item(3);
            if (!ownImage.isEmpty() && !SamePicture(ownImage, m_image)) {
                image = ownImage;
                imagePersonal = true;
            }
            const QString ownThumbnail = m_line.item(4);
            if (!ownThumbnail.isEmpty() && !SamePicture(ownThumbnail, m_thumbnail)) {
                thumbnail = ownThumbnail;
                thumbnailPersonal = true;
            }
        }
        v << m_side.imageField(m_id, quotedName, image, thumbnail, imagePersonal,
                               thumbnailPersonal);
    }

    v << QuotedForm(JoinTrimmed(m_lists[kCategory], s.sepa_category));
    v << QuotedForm(JoinTrimmed(m_lists[kMechanic], s.sepa_mechanic));
    v << QuotedForm(m_line.item(5));

    // One field per player count, kMaxPlayers (20) of them, each the settings' text for its mark.
    if (s.recobest) {
        for (Mark mark : m_marks) {
            switch (mark) {
            case MarkNo:
                v << s.tagplay_no;
                break;
            case MarkYes:
                v << s.tagplay_yes;
                break;
            case MarkReco:
                v << s.tagplay_reco;
                break;
            case MarkBest:
                v << s.tagplay_best;
                break;
            }
        }
    }

    if (s.descri)
        v << QuotedForm(m_description);

    // A non-expansion still fills the three fields ("N", "0", empty), so later columns keep their
    // places.
    if (isExpansion()) {
        v << QStringLiteral("Y");
        v << QuotedForm(m_baseIds.join(s.sepa_expansion));
        v << QuotedForm(m_baseNames.join(s.sepa_expansion));
    } else {
        v << QStringLiteral("N") << QStringLiteral("0") << QString();
    }

    // Two fields per related kind, six kinds in the order of m_relatedIds: the IDs, then the names
    // cleaned like site text.
    for (size_t kind = 0; kind < m_relatedIds.size(); ++kind) {
        v << PlainQuotes(m_relatedIds[kind].join(s.sepa_expansion));
        v << PlainQuotesEscaped(
            SettleDecoded(CleanText(m_relatedNames[kind].join(s.sepa_expansion), m_sanitise),
                          m_sanitise),
            m_sanitise);
    }

    // With no collection loaded an empty column is passed, so the value is "0".
    v << personalValue(m_personal ? m_personal->numplays : QStringList());
    if (s.price)
        v << FixedPoint2(m_price);
    if (s.qrcode)
        v << m_side.qrCodeField(m_id);
    v << personalValue(m_personal ? m_personal->weight : QStringList());
    v << personalValue(m_personal ? m_personal->wishpriority : QStringList());

    v << QuotedForm(JoinTrimmed(m_expansionIds, s.sepa_expansion));
    v << QuotedForm(JoinTrimmed(m_lists[kDomain], s.sepa_domain));
    v << QuotedForm(JoinTrimmed(m_lists[kFamily], s.sepa_family));
    v << FixedPoint2(m_agePoll);

    if (s.down_votes) {
        for (int count : m_side.votes(m_id))
            v << QString::number(count);
    }
    if (s.down_plays) {
        const GameSideData::PlayCounts plays = m_side.plays(m_id, s.down_playu);
        v << QString::number(plays.plays);
        if (s.down_playu)
            v << QString::number(plays.unique);
    }
    if (s.exp_status) {
        for (int flag : m_line.flags)
            v << QString::number(flag);
        // Some short date formats hold blanks ("15 Mar 2024"), which would
        // split the field for readers; such a date goes in double quotes.
        v << JoinCommaText({ShortDate(m_line.date.isValid() ? m_line.date : NoModificationDate())});
    }
    if (s.exp_users)
        v << PlainQuotes(m_line.item(7));
    if (s.down_lang)
        v << PlainQuotes(m_side.languages(m_id));
    // Three counts per player count: 20 times 3 gives 60 fields.
    if (s.brndetail) {
        for (const std::array<int, 3> &votes : m_brn) {
            for (int count : votes)
                v << QString::number(count);
        }
    }

    v << PlainQuotesEscaped(m_otherNames.join(s.sepa_other_names), m_sanitise);
    v << PlainQuotes(m_line.item(8));
    // Line items 9 to 13 go in as they stand, unquoted.
    for (int item = 9; item <= 13; ++item)
        v << m_line.item(item);
    v << TagsField(m_tags.site, s);
    v << TagsField(m_tags.user, s);

    // The line is kept for the whole run: no room beyond its text.
    v.line.squeeze();
    return v.line;
}

} // namespace tabulon
