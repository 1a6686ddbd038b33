/*
 * Builds one static table of result columns, and both the header and every game line are made from
 * it. ResultFieldNames walks the table, keeps the columns whose enabled test passes for the
 * settings, and collects their field names. AssembleLine walks a table in the same order with the
 * same test, and each column's write appends values from the GameExtractor's gathered state to a
 * ResultLine. For a line to match its header, each write must append exactly as many values as its
 * column has field names under the same settings.
 */
#include "loader/resultcolumns.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/textutil.h"
#include "loader/gameextractor.h"
#include "loader/gameextractor_text.h"
#include "loader/personalcollection.h"
#include "loader/tables.h"
#include "settings/settings.h"

// The result file's columns: the header names and how the values of a game's
// line come from what ExtractGame gathered.

namespace tabulon {

using namespace extractor;
using namespace Qt::StringLiterals;

namespace {

using S = const Settings &;
using G = const GameExtractor &;
using L = ResultLine &;

// Gives prefix + i + suffix for each i from `from` to `to` inclusive, so numbered(1, 10, "vote_",
// "") yields vote_1 through vote_10; it is empty when from exceeds to.
QStringList numbered(int from, int to, const QString &prefix, const QString &suffix)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i) + suffix;
    return names;
}

// Three names per player count, for example 1playerB, 1playerR and 1playerN for i = 1, so 3 ×
// kMaxPlayers names in all; they pair with the three counts each m_brn entry writes in the
// brndetail column.
QStringList playerCountVoteNames()
{
    QStringList names;
    for (int i = 1; i <= GameExtractor::kMaxPlayers; ++i) {
        const QString base = QString::number(i) + u"player"_s;
        names << base + u'B' << base + u'R' << base + u'N';
    }
    return names;
}

// The list is joined with trimmed items first and then quoted as a whole, so a separator inside
// the text ends up within the one quoted field.
QString quotedJoin(const QStringList &list, const QString &separator)
{
    return QuotedForm(JoinTrimmed(list, separator));
}

} // namespace

// m_entry picks this game's position in the personal column; a negative entry writes "0". Past the
// list's end, value() gives an empty string, which still goes through NumberOrZero.
QString GameExtractor::personalValue(const QStringList &column) const
{
    return m_entry >= 0 ? NumberOrZero(column.value(m_entry)) : QStringLiteral("0");
}

// With onlyFirst only the first person is kept, which is an empty string for an empty list; either
// way the text is sanitised before it is quoted.
QString GameExtractor::personField(int kind, bool onlyFirst, const QString &separator) const
{
    const QStringList &list = m_lists[size_t(kind)];
    return QuotedForm(
        SanitiseField(onlyFirst ? list.value(0) : JoinTrimmed(list, separator), m_sanitise));
}

const ResultColumns &StandardResultColumns()
{
    return GameExtractor::standardColumns();
}

// A member, so that the writers read the extractor's state by its names.
const ResultColumns &GameExtractor::standardColumns()
{
    using Named = RunTables::Named;
    // Built once, on the first call; C++ makes that initialisation thread-safe. The lambdas
    // capture nothing, which lets them convert to ResultColumn's plain function-pointer types.
    static const ResultColumns columns = {
        {{u"id"_s}, [](G g, L v) { v << g.m_idText; }},
        {{u"name"_s}, [](G g, L v) { v << g.m_quotedName; }},
        {{u"designer"_s},
         [](G g, L v) {
             const Settings &s = g.m_settings;
             v << g.personField(int(Named::Designer), s.firstdesi, s.sepa_designer);
         }},
        {{u"publisher"_s},
         [](G g, L v) {
             const Settings &s = g.m_settings;
             v << g.personField(int(Named::Publisher), s.firstpubl, s.sepa_publisher);
         }},
        {{u"artist"_s},
         [](G g, L v) {
             const Settings &s = g.m_settings;
             v << g.personField(int(Named::Artist), s.firstarti, s.sepa_artist);
         }},
        // The seven game fields, then the fourteen rating fields.
        {{u"yearpublished"_s, u"minplayers"_s,   u"maxplayers"_s,    u"playingtime"_s,
          u"minplaytime"_s,   u"maxplaytime"_s,  u"age"_s,           u"usersrated"_s,
          u"average"_s,       u"bayesaverage"_s, u"rank"_s,          u"rank_wg"_s,
          u"numcomments"_s,   u"numweights"_s,   u"averageweight"_s, u"stddev"_s,
          u"median"_s,        u"owned"_s,        u"trading"_s,       u"wanting"_s,
          u"wishing"_s},
         [](G g, L v) {
             // m_numbers must hold the 21 values in the order of the names above (seven game
             // fields, then fourteen rating fields), one value per name.
             for (const QString &number : g.m_numbers)
                 v << number;
         }},
        {{u"userrating"_s}, [](G g, L v) { v << JoinCommaText({g.m_line.rating()}); }},
        {{u"image"_s},
         [](G g, L v) {
             QString image = g.m_image;
             QString thumbnail = g.m_thumbnail;
             // A personal picture replaces the site's only when persimg is set, the user's line
             // has one, and it is not the same picture; the two flags tell imageField which
             // picture came from the user.
             bool imagePersonal = false;
             bool thumbnailPersonal = false;
             if (g.m_settings.persimg) {
                 const QString ownImage = g.m_line.image();
                 if (!ownImage.isEmpty() && !SamePicture(ownImage, g.m_image)) {
                     image = ownImage;
                     imagePersonal = true;
                 }
                 const QString ownThumbnail = g.m_line.thumbnail();
                 if (!ownThumbnail.isEmpty() && !SamePicture(ownThumbnail, g.m_thumbnail)) {
                     thumbnail = ownThumbnail;
                     thumbnailPersonal = true;
                 }
             }
             v << g.m_side.imageField(g.m_id, g.m_quotedName, image, thumbnail, imagePersonal,
                                      thumbnailPersonal);
         },
         [](S s) { return s.images != ImagesMode::None; }},
        {{u"category"_s},
         [](G g, L v) {
             v << quotedJoin(g.m_lists[size_t(Named::Category)], g.m_settings.sepa_category);
         }},
        {{u"mechanic"_s},
         [](G g, L v) {
             v << quotedJoin(g.m_lists[size_t(Named::Mechanic)], g.m_settings.sepa_mechanic);
         }},
        {{u"comment"_s}, [](G g, L v) { v << QuotedForm(g.m_line.comment()); }},
        {numbered(1, kMaxPlayers, QString(), u"player"_s),
         [](G g, L v) {
             const Settings &s = g.m_settings;
             // One tag per mark, written in m_marks order against the names 1player to
             // kMaxPlayersplayer.
             for (Mark mark : g.m_marks) {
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
         },
         [](S s) { return s.recobest; }},
        {{u"description"_s},
         [](G g, L v) { v << QuotedForm(g.m_description); },
         [](S s) { return s.descri; }},
        {{u"exp"_s, u"basegame"_s, u"basegame_name"_s},
         [](G g, L v) {
             // Three values in both branches, to match the three names; a non-expansion gets "N",
             // base id "0" and an empty name.
             if (g.isExpansion()) {
                 v << QStringLiteral("Y");
                 v << QuotedForm(g.m_baseIds.join(g.m_settings.sepa_expansion));
                 v << QuotedForm(g.m_baseNames.join(g.m_settings.sepa_expansion));
             } else {
                 v << QStringLiteral("N") << QStringLiteral("0") << QString();
             }
         }},
        // In the order of the related kinds.
        {{u"reimplement"_s, u"reimplement_name"_s, u"reimplemented"_s, u"reimplemented_name"_s,
          u"contains"_s, u"contains_name"_s, u"iscontained"_s, u"iscontained_name"_s,
          u"integration"_s, u"integration_name"_s, u"accessories"_s, u"accessories_name"_s},
         [](G g, L v) {
             const QString &separator = g.m_settings.sepa_expansion;
             // Two values per related kind (ids, then names), so the twelve names above stand for
             // six kinds in m_relatedIds order.
             for (size_t kind = 0; kind < g.m_relatedIds.size(); ++kind) {
                 v << PlainQuotes(g.m_relatedIds[kind].join(separator));
                 // CleanText sanitises, strips tags and decodes numeric entities; decoding can
                 // bring in line breaks and control characters after the sanitiser has run, so
                 // SettleDecoded replaces the breaks and drops the rest before the quotes are
                 // escaped.
                 v << PlainQuotesEscaped(
                     SettleDecoded(CleanText(g.m_relatedNames[kind].join(separator), g.m_sanitise),
                                   g.m_sanitise),
                     g.m_sanitise);
             }
         }},
        {{u"numplays"_s},
         [](G g, L v) {
             // A game without personal data passes an empty list.
             v << g.personalValue(g.m_personal ? g.m_personal->numplays : QStringList());
         }},
        {{u"price"_s}, [](G g, L v) { v << FixedPoint2(g.m_price); }, [](S s) { return s.price; }},
        {{u"qrcode"_s},
         [](G g, L v) { v << g.m_side.qrCodeField(g.m_id); },
         [](S s) { return s.qrcode; }},
        {{u"userweight"_s},
         [](G g, L v) {
             v << g.personalValue(g.m_personal ? g.m_personal->weight : QStringList());
         }},
        {{u"wishpriority"_s},
         [](G g, L v) {
             v << g.personalValue(g.m_personal ? g.m_personal->wishpriority : QStringList());
         }},
        {{u"expansions"_s},
         [](G g, L v) { v << quotedJoin(g.m_expansionIds, g.m_settings.sepa_expansion); }},
        {{u"domain"_s},
         [](G g, L v) {
             v << quotedJoin(g.m_lists[size_t(Named::Domain)], g.m_settings.sepa_domain);
         }},
        {{u"family"_s},
         [](G g, L v) {
             v << quotedJoin(g.m_lists[size_t(Named::Family)], g.m_settings.sepa_family);
         }},
        {{u"age_poll"_s}, [](G g, L v) { v << FixedPoint2(g.m_agePoll); }},
        {numbered(1, 10, u"vote_"_s, QString()),
         [](G g, L v) {
             // One count per vote name, vote_1 to vote_10.
             for (int count : g.m_side.votes(g.m_id, g.m_tables.votes()))
                 v << QString::number(count);
         },
         [](S s) { return s.down_votes; }},
        // One call for both: the plays are downloaded when they are asked for.
        {{},
         [](G g, L v) {
             // The names list is empty because namesFor supplies the names. The same down_playu
             // flag decides both the header and the second value; with it set, the header reads
             // "plays,unique" and a line gets, say, "12,5".
             const bool unique = g.m_settings.down_playu;
             const GameSideData::PlayCounts plays = g.m_side.plays(g.m_id, unique);
             v << QString::number(plays.plays);
             if (unique)
                 v << QString::number(plays.unique);
         },
         [](S s) { return s.down_plays; },
         [](S s) {
             return s.down_playu ? QStringList{u"plays"_s, u"unique"_s} : QStringList{u"plays"_s};
         }},
        {{u"st_owned"_s, u"st_prev_owned"_s, u"st_for_trade"_s, u"st_wanted"_s,
          u"st_want_to_play"_s, u"st_want_to_buy"_s, u"st_wishlist"_s, u"st_preordered"_s,
          u"last_modified"_s},
         [](G g, L v) {
             // One value per st_ name, then the date as the ninth value under last_modified. An
             // invalid date is written as NoModificationDate instead.
             for (int flag : g.m_line.flags)
                 v << QString::number(flag);
             // Some short date formats hold blanks ("15 Mar 2024"), which
             // would split the field for readers; such a date goes in double
             // quotes.
             const QDate date = g.m_line.date.isValid() ? g.m_line.date : NoModificationDate();
             v << JoinCommaText({ShortDate(date)});
         },
         [](S s) { return s.exp_status; }},
        {{u"users"_s},
         [](G g, L v) { v << PlainQuotes(g.m_line.users()); },
         [](S s) { return s.exp_users; }},
        {{u"language"_s},
         [](G g, L v) { v << PlainQuotes(g.m_side.languages(g.m_id)); },
         [](S s) { return s.down_lang; }},
        {playerCountVoteNames(),
         [](G g, L v) {
             // Three counts per player count, in the B, R, N order of playerCountVoteNames.
             for (const std::array<int, 3> &votes : g.m_brn) {
                 for (int count : votes)
                     v << QString::number(count);
             }
         },
         [](S s) { return s.brndetail; }},
        {{u"name_others"_s},
         [](G g, L v) {
             v << PlainQuotesEscaped(g.m_otherNames.join(g.m_settings.sepa_other_names),
                                     g.m_sanitise);
         }},
        {{u"comments_GL"_s}, [](G g, L v) { v << PlainQuotes(g.m_line.geeklistText()); }},
        {{u"thumbs_GL"_s, u"sold_GL"_s, u"price_GL"_s, u"currency_GL"_s, u"user_GL"_s},
         [](G g, L v) {
             // Taken from the site as they are: one holding a blank or a comma
             // (a poster's name, say) is quoted so it stays one item.
             v << JoinCommaText({g.m_line.thumbs(), g.m_line.sold(), g.m_line.price(),
                                 g.m_line.currency(), g.m_line.poster()});
         }},
        {{u"tags"_s}, [](G g, L v) { v << TagsField(g.m_tags.site, g.m_settings); }},
        {{u"tags_user"_s}, [](G g, L v) { v << TagsField(g.m_tags.user, g.m_settings); }},
    };
    return columns;
}

QStringList ResultFieldNames(const Settings &settings, const ResultColumns &columns)
{
    QStringList names;
    // Room for the usual number of names, so the list is not grown step by step.
    names.reserve(200);
    // namesFor, where a column sets it, replaces the fixed names.
    for (const ResultColumn &column : columns)
        if (column.isEnabled(settings))
            names << column.fieldNames(settings);
    return names;
}

QString ResultHeader(const Settings &settings)
{
    // Always the standard table.
    return ResultFieldNames(settings).join(u',');
}

QString GameExtractor::AssembleLine()
{
    // The name goes into the line and into the picture's file name.
    m_quotedName = QuotedForm(SanitiseField(m_name, m_sanitise));
    // The same enabled test as ResultFieldNames, over *m_columns; the line matches a header only
    // when it was built from the same table with the same settings.
    ResultLine line;
    for (const ResultColumn &column : *m_columns)
        if (column.isEnabled(m_settings))
            column.write(*this, line);
    return line.take();
}

} // namespace tabulon
