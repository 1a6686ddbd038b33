/*
 * Describes every stored setting once, as a table of section, key, value type, write flag and a
 * getter/setter pair on Settings, and converts those values to and from INI text. SettingKeys
 * builds the table a single time, and FindSettingKey looks entries up by section and key name.
 * SettingValueText formats a setting's current value according to its type. SetSettingFromText
 * parses text back and refuses text it cannot read, so the caller keeps the default. The reader
 * and writer of the settings file walk this table in order, so the position of an entry decides
 * both when it is applied and where it is written.
 */
#include "settings/settingskeys.h"

#include "common/textutil.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The locale's short date notation, with a four-digit year so that every
// date reads back as written.
QString shortDateFormat()
{
    // Taken from the default QLocale at each call, so writing and reading use the same pattern
    // only while the default locale stays the same.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Every "yy" is widened only when no "yyyy" is present: "dd.MM.yy" becomes "dd.MM.yyyy" and
    // "M/d/yy" becomes "M/d/yyyy". A format that already holds "yyyy" is left alone, because
    // replacing inside it would give "yyyyyyyy".
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

// Each entry lists its section, its key name, the SettingType that decides how its text is
// converted, the flag WriteSettings reads as written, a getter that returns the field as a
// QVariant and a setter that takes one back. Enumerated fields travel as their int value: the
// getter casts with int() and the setter rebuilds the enum from toInt(). Only full, dezu and
// hiddenfeature carry a false flag. They are read from the file, but WriteSettings never writes
// them and keeps whatever text the file held for them.
QList<SettingKey> buildKeys()
{
    // The list order is both the order ReadSettings applies keys and the order WriteSettings emits
    // them. The "setup" block is followed by further "main" entries from use_brief onward, so a
    // section's keys are not contiguous here. Entries curr0 to curr4 and conv0 to conv4 address
    // indices 0 to 4 of the arrays curr and conv, so those arrays must hold at least five
    // elements. The load_threads setter clamps negatives to zero, so "-2" gives 0. The TriState
    // entries rely on SetSettingFromText to limit values to 0, 1 or 2 before their setter casts.
    return {
        {u"main"_s, u"main_left"_s, SettingType::Integer, true,
         [](const Settings &s) { return s.main_left ? QVariant(*s.main_left) : QVariant(); },
         [](Settings &s, const QVariant &v) {
             // An unset position has no value: the getter then returns an invalid QVariant, which
             // SettingValueText writes as empty text, and the setter maps an invalid QVariant back
             // to std::nullopt. A position left empty makes WindowCoordinate centre the window
             // instead of clamping a stored coordinate.
             s.main_left = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
         }},
        {u"main"_s, u"main_top"_s, SettingType::Integer, true,
         [](const Settings &s) { return s.main_top ? QVariant(*s.main_top) : QVariant(); },
         [](Settings &s, const QVariant &v) {
             // Same optional handling as main_left: invalid QVariant and std::nullopt stand for
             // "not stored".
             s.main_top = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
         }},
        {u"main"_s, u"user"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.user); },
         [](Settings &s, const QVariant &v) { s.user = v.toString(); }},
        {u"main"_s, u"large_coll"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.large_coll); },
         [](Settings &s, const QVariant &v) { s.large_coll = v.toString(); }},
        {u"main"_s, u"geeklist"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.geeklist); },
         [](Settings &s, const QVariant &v) { s.geeklist = v.toString(); }},
        {u"main"_s, u"geeklist_extra"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.geeklist_extra); },
         [](Settings &s, const QVariant &v) { s.geeklist_extra = v.toBool(); }},
        {u"main"_s, u"family"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.family); },
         [](Settings &s, const QVariant &v) { s.family = v.toString(); }},
        {u"main"_s, u"genre"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.genre)); },
         [](Settings &s, const QVariant &v) { s.genre = Genre(v.toInt()); }},
        {u"main"_s, u"cartomatscript"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.cartomatscript); },
         [](Settings &s, const QVariant &v) { s.cartomatscript = v.toString(); }},
        {u"main"_s, u"printtemplate"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.printtemplate); },
         [](Settings &s, const QVariant &v) { s.printtemplate = v.toString(); }},
        {u"main"_s, u"start"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.start); },
         [](Settings &s, const QVariant &v) { s.start = v.toString(); }},
        {u"main"_s, u"end"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.end); },
         [](Settings &s, const QVariant &v) { s.end = v.toString(); }},
        {u"main"_s, u"xmlpath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.xmlpath); },
         [](Settings &s, const QVariant &v) { s.xmlpath = v.toString(); }},
        {u"main"_s, u"userpath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.userpath); },
         [](Settings &s, const QVariant &v) { s.userpath = v.toString(); }},
        {u"main"_s, u"imagespath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.imagespath); },
         [](Settings &s, const QVariant &v) { s.imagespath = v.toString(); }},
        {u"main"_s, u"geeklistspath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.geeklistspath); },
         [](Settings &s, const QVariant &v) { s.geeklistspath = v.toString(); }},
        {u"main"_s, u"csvpath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.csvpath); },
         [](Settings &s, const QVariant &v) { s.csvpath = v.toString(); }},
        {u"main"_s, u"result"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.result); },
         [](Settings &s, const QVariant &v) { s.result = v.toString(); }},
        {u"main"_s, u"result2"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.result2); },
         [](Settings &s, const QVariant &v) { s.result2 = v.toString(); }},
        {u"main"_s, u"change"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.change); },
         [](Settings &s, const QVariant &v) { s.change = v.toString(); }},
        {u"main"_s, u"modify"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.modify); },
         [](Settings &s, const QVariant &v) { s.modify = v.toString(); }},
        {u"main"_s, u"cartomatpath"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.cartomatpath); },
         [](Settings &s, const QVariant &v) { s.cartomatpath = v.toString(); }},
        {u"main"_s, u"images"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.images)); },
         [](Settings &s, const QVariant &v) { s.images = ImagesMode(v.toInt()); }},
        {u"main"_s, u"resolution"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.resolution)); },
         [](Settings &s, const QVariant &v) { s.resolution = ImageResolution(v.toInt()); }},
        {u"main"_s, u"games"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.games)); },
         [](Settings &s, const QVariant &v) { s.games = GamesChoice(v.toInt()); }},
        {u"main"_s, u"newgames"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.newgames); },
         [](Settings &s, const QVariant &v) { s.newgames = v.toBool(); }},
        {u"main"_s, u"descri"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.descri); },
         [](Settings &s, const QVariant &v) { s.descri = v.toBool(); }},
        {u"main"_s, u"overxml"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.overxml); },
         [](Settings &s, const QVariant &v) { s.overxml = v.toBool(); }},
        {u"main"_s, u"overimg"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.overimg); },
         [](Settings &s, const QVariant &v) { s.overimg = v.toBool(); }},
        {u"main"_s, u"overqr"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.overqr); },
         [](Settings &s, const QVariant &v) { s.overqr = v.toBool(); }},
        {u"main"_s, u"download_tag"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.download_tag); },
         [](Settings &s, const QVariant &v) { s.download_tag = v.toBool(); }},
        {u"main"_s, u"persnam"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.persnam); },
         [](Settings &s, const QVariant &v) { s.persnam = v.toBool(); }},
        {u"main"_s, u"persimg"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.persimg); },
         [](Settings &s, const QVariant &v) { s.persimg = v.toBool(); }},
        {u"main"_s, u"recobest"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.recobest); },
         [](Settings &s, const QVariant &v) { s.recobest = v.toBool(); }},
        {u"main"_s, u"brndetail"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.brndetail); },
         [](Settings &s, const QVariant &v) { s.brndetail = v.toBool(); }},
        {u"main"_s, u"firstdesi"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.firstdesi); },
         [](Settings &s, const QVariant &v) { s.firstdesi = v.toBool(); }},
        {u"main"_s, u"firstpubl"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.firstpubl); },
         [](Settings &s, const QVariant &v) { s.firstpubl = v.toBool(); }},
        {u"main"_s, u"firstarti"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.firstarti); },
         [](Settings &s, const QVariant &v) { s.firstarti = v.toBool(); }},
        {u"main"_s, u"tag_own"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_own)); },
         [](Settings &s, const QVariant &v) { s.tag_own = TriState(v.toInt()); }},
        {u"main"_s, u"tag_prev"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_prev)); },
         [](Settings &s, const QVariant &v) { s.tag_prev = TriState(v.toInt()); }},
        {u"main"_s, u"tag_trade"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_trade)); },
         [](Settings &s, const QVariant &v) { s.tag_trade = TriState(v.toInt()); }},
        {u"main"_s, u"tag_want"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_want)); },
         [](Settings &s, const QVariant &v) { s.tag_want = TriState(v.toInt()); }},
        {u"main"_s, u"tag_toplay"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_toplay)); },
         [](Settings &s, const QVariant &v) { s.tag_toplay = TriState(v.toInt()); }},
        {u"main"_s, u"tag_tobuy"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_tobuy)); },
         [](Settings &s, const QVariant &v) { s.tag_tobuy = TriState(v.toInt()); }},
        {u"main"_s, u"tag_wish"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_wish)); },
         [](Settings &s, const QVariant &v) { s.tag_wish = TriState(v.toInt()); }},
        {u"main"_s, u"tag_pre"_s, SettingType::TriState, true,
         [](const Settings &s) { return QVariant(int(s.tag_pre)); },
         [](Settings &s, const QVariant &v) { s.tag_pre = TriState(v.toInt()); }},
        {u"main"_s, u"limitdesc"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.limitdesc); },
         [](Settings &s, const QVariant &v) { s.limitdesc = v.toBool(); }},
        {u"main"_s, u"checkver"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.checkver); },
         [](Settings &s, const QVariant &v) { s.checkver = v.toBool(); }},
        {u"main"_s, u"price"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.price); },
         [](Settings &s, const QVariant &v) { s.price = v.toBool(); }},
        {u"main"_s, u"qrcode"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.qrcode); },
         [](Settings &s, const QVariant &v) { s.qrcode = v.toBool(); }},
        {u"main"_s, u"removedup"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.removedup); },
         [](Settings &s, const QVariant &v) { s.removedup = v.toBool(); }},
        {u"main"_s, u"countdup"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.countdup); },
         [](Settings &s, const QVariant &v) { s.countdup = v.toBool(); }},
        {u"main"_s, u"countduprem"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.countduprem); },
         [](Settings &s, const QVariant &v) { s.countduprem = v.toBool(); }},
        {u"main"_s, u"filtered"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.filtered); },
         [](Settings &s, const QVariant &v) { s.filtered = v.toBool(); }},
        {u"main"_s, u"tagplay_no"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.tagplay_no); },
         [](Settings &s, const QVariant &v) { s.tagplay_no = v.toString(); }},
        {u"main"_s, u"tagplay_yes"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.tagplay_yes); },
         [](Settings &s, const QVariant &v) { s.tagplay_yes = v.toString(); }},
        {u"main"_s, u"tagplay_reco"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.tagplay_reco); },
         [](Settings &s, const QVariant &v) { s.tagplay_reco = v.toString(); }},
        {u"main"_s, u"tagplay_best"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.tagplay_best); },
         [](Settings &s, const QVariant &v) { s.tagplay_best = v.toString(); }},
        {u"main"_s, u"chardesc"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.chardesc); },
         [](Settings &s, const QVariant &v) { s.chardesc = v.toInt(); }},
        {u"main"_s, u"cartomat"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.cartomat); },
         [](Settings &s, const QVariant &v) { s.cartomat = v.toInt(); }},
        {u"main"_s, u"action"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.action)); },
         [](Settings &s, const QVariant &v) { s.action = ListAction(v.toInt()); }},
        {u"main"_s, u"full"_s, SettingType::Boolean, false,
         [](const Settings &s) { return QVariant(s.full); },
         [](Settings &s, const QVariant &v) { s.full = v.toBool(); }},
        {u"main"_s, u"dezu"_s, SettingType::Boolean, false,
         [](const Settings &s) { return QVariant(s.dezu); },
         [](Settings &s, const QVariant &v) { s.dezu = v.toBool(); }},
        {u"main"_s, u"hiddenfeature"_s, SettingType::Boolean, false,
         [](const Settings &s) { return QVariant(s.hiddenfeature); },
         [](Settings &s, const QVariant &v) { s.hiddenfeature = v.toBool(); }},
        {u"main"_s, u"sepa_designer"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_designer); },
         [](Settings &s, const QVariant &v) { s.sepa_designer = v.toString(); }},
        {u"main"_s, u"sepa_publisher"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_publisher); },
         [](Settings &s, const QVariant &v) { s.sepa_publisher = v.toString(); }},
        {u"main"_s, u"sepa_artist"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_artist); },
         [](Settings &s, const QVariant &v) { s.sepa_artist = v.toString(); }},
        {u"main"_s, u"sepa_mechanic"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_mechanic); },
         [](Settings &s, const QVariant &v) { s.sepa_mechanic = v.toString(); }},
        {u"main"_s, u"sepa_category"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_category); },
         [](Settings &s, const QVariant &v) { s.sepa_category = v.toString(); }},
        {u"main"_s, u"sepa_domain"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_domain); },
         [](Settings &s, const QVariant &v) { s.sepa_domain = v.toString(); }},
        {u"main"_s, u"sepa_family"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_family); },
         [](Settings &s, const QVariant &v) { s.sepa_family = v.toString(); }},
        {u"main"_s, u"sepa_expansion"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_expansion); },
         [](Settings &s, const QVariant &v) { s.sepa_expansion = v.toString(); }},
        {u"main"_s, u"sepa_other_names"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_other_names); },
         [](Settings &s, const QVariant &v) { s.sepa_other_names = v.toString(); }},
        {u"main"_s, u"prefix_tags"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.prefix_tags); },
         [](Settings &s, const QVariant &v) { s.prefix_tags = v.toString(); }},
        {u"main"_s, u"sepa_tags"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.sepa_tags); },
         [](Settings &s, const QVariant &v) { s.sepa_tags = v.toString(); }},
        {u"main"_s, u"postfix_tags"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.postfix_tags); },
         [](Settings &s, const QVariant &v) { s.postfix_tags = v.toString(); }},
        {u"main"_s, u"qu_separator"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.qu_separator); },
         [](Settings &s, const QVariant &v) { s.qu_separator = v.toString(); }},
        {u"main"_s, u"nl_separator"_s, SettingType::QuotedString, true,
         [](const Settings &s) { return QVariant(s.nl_separator); },
         [](Settings &s, const QVariant &v) { s.nl_separator = v.toString(); }},
        {u"main"_s, u"field_char_replace"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.field_char_replace); },
         [](Settings &s, const QVariant &v) { s.field_char_replace = v.toBool(); }},
        {u"main"_s, u"bgggame"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.bgggame); },
         [](Settings &s, const QVariant &v) { s.bgggame = v.toString(); }},
        {u"setup"_s, u"show_path"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.show_path); },
         [](Settings &s, const QVariant &v) { s.show_path = v.toBool(); }},
        {u"setup"_s, u"curr0"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.curr[0]); },
         [](Settings &s, const QVariant &v) { s.curr[0] = v.toString(); }},
        {u"setup"_s, u"curr1"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.curr[1]); },
         [](Settings &s, const QVariant &v) { s.curr[1] = v.toString(); }},
        {u"setup"_s, u"curr2"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.curr[2]); },
         [](Settings &s, const QVariant &v) { s.curr[2] = v.toString(); }},
        {u"setup"_s, u"curr3"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.curr[3]); },
         [](Settings &s, const QVariant &v) { s.curr[3] = v.toString(); }},
        {u"setup"_s, u"curr4"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.curr[4]); },
         [](Settings &s, const QVariant &v) { s.curr[4] = v.toString(); }},
        {u"setup"_s, u"conv0"_s, SettingType::Real, true,
         [](const Settings &s) { return QVariant(s.conv[0]); },
         [](Settings &s, const QVariant &v) { s.conv[0] = v.toDouble(); }},
        {u"setup"_s, u"conv1"_s, SettingType::Real, true,
         [](const Settings &s) { return QVariant(s.conv[1]); },
         [](Settings &s, const QVariant &v) { s.conv[1] = v.toDouble(); }},
        {u"setup"_s, u"conv2"_s, SettingType::Real, true,
         [](const Settings &s) { return QVariant(s.conv[2]); },
         [](Settings &s, const QVariant &v) { s.conv[2] = v.toDouble(); }},
        {u"setup"_s, u"conv3"_s, SettingType::Real, true,
         [](const Settings &s) { return QVariant(s.conv[3]); },
         [](Settings &s, const QVariant &v) { s.conv[3] = v.toDouble(); }},
        {u"setup"_s, u"conv4"_s, SettingType::Real, true,
         [](const Settings &s) { return QVariant(s.conv[4]); },
         [](Settings &s, const QVariant &v) { s.conv[4] = v.toDouble(); }},
        {u"setup"_s, u"prices"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(int(s.prices)); },
         [](Settings &s, const QVariant &v) { s.prices = PricePeriod(v.toInt()); }},
        {u"setup"_s, u"days"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.days); },
         [](Settings &s, const QVariant &v) { s.days = v.toInt(); }},
        {u"main"_s, u"use_brief"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.use_brief); },
         [](Settings &s, const QVariant &v) { s.use_brief = v.toBool(); }},
        {u"main"_s, u"down_votes"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_votes); },
         [](Settings &s, const QVariant &v) { s.down_votes = v.toBool(); }},
        {u"main"_s, u"down_votes_ext"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_votes_ext); },
         [](Settings &s, const QVariant &v) { s.down_votes_ext = v.toBool(); }},
        {u"main"_s, u"down_plays"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_plays); },
         [](Settings &s, const QVariant &v) { s.down_plays = v.toBool(); }},
        {u"main"_s, u"down_playu"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_playu); },
         [](Settings &s, const QVariant &v) { s.down_playu = v.toBool(); }},
        {u"main"_s, u"down_play_user"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_play_user); },
         [](Settings &s, const QVariant &v) { s.down_play_user = v.toBool(); }},
        {u"main"_s, u"down_lang"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.down_lang); },
         [](Settings &s, const QVariant &v) { s.down_lang = v.toBool(); }},
        {u"main"_s, u"exp_status"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.exp_status); },
         [](Settings &s, const QVariant &v) { s.exp_status = v.toBool(); }},
        {u"main"_s, u"exp_users"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.exp_users); },
         [](Settings &s, const QVariant &v) { s.exp_users = v.toBool(); }},
        {u"main"_s, u"skip_others"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.skip_others); },
         [](Settings &s, const QVariant &v) { s.skip_others = v.toBool(); }},
        {u"main"_s, u"image_names"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.image_names); },
         [](Settings &s, const QVariant &v) { s.image_names = v.toBool(); }},
        {u"main"_s, u"date_range"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.date_range); },
         [](Settings &s, const QVariant &v) { s.date_range = v.toBool(); }},
        {u"main"_s, u"date_start"_s, SettingType::Date, true,
         [](const Settings &s) { return QVariant(s.date_start); },
         [](Settings &s, const QVariant &v) { s.date_start = v.toDate(); }},
        {u"main"_s, u"date_end"_s, SettingType::Date, true,
         [](const Settings &s) { return QVariant(s.date_end); },
         [](Settings &s, const QVariant &v) { s.date_end = v.toDate(); }},
        {u"main"_s, u"auto_load"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.auto_load); },
         [](Settings &s, const QVariant &v) { s.auto_load = v.toBool(); }},
        {u"main"_s, u"always_retry"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.always_retry); },
         [](Settings &s, const QVariant &v) { s.always_retry = v.toBool(); }},
        {u"main"_s, u"single_call"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.single_call); },
         [](Settings &s, const QVariant &v) { s.single_call = v.toBool(); }},
        {u"main"_s, u"only_files"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.only_files); },
         [](Settings &s, const QVariant &v) { s.only_files = v.toBool(); }},
        {u"main"_s, u"valid_xml"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.valid_xml); },
         [](Settings &s, const QVariant &v) { s.valid_xml = v.toBool(); }},
        {u"main"_s, u"script_file"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.script_file); },
         [](Settings &s, const QVariant &v) { s.script_file = v.toString(); }},
        {u"main"_s, u"games_pool_top"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.games_pool_top); },
         [](Settings &s, const QVariant &v) { s.games_pool_top = v.toInt(); }},
        {u"main"_s, u"games_pool_bot"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.games_pool_bot); },
         [](Settings &s, const QVariant &v) { s.games_pool_bot = v.toInt(); }},
        {u"main"_s, u"users_pool"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.users_pool); },
         [](Settings &s, const QVariant &v) { s.users_pool = v.toInt(); }},
        {u"main"_s, u"tobuy_pool"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.tobuy_pool); },
         [](Settings &s, const QVariant &v) { s.tobuy_pool = v.toInt(); }},
        {u"main"_s, u"buddies_pool"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.buddies_pool); },
         [](Settings &s, const QVariant &v) { s.buddies_pool = v.toBool(); }},
        {u"main"_s, u"buddies_user"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.buddies_user); },
         [](Settings &s, const QVariant &v) { s.buddies_user = v.toString(); }},
        {u"main"_s, u"from_date"_s, SettingType::Date, true,
         [](const Settings &s) { return QVariant(s.from_date); },
         [](Settings &s, const QVariant &v) { s.from_date = v.toDate(); }},
        {u"main"_s, u"wait"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.wait); },
         [](Settings &s, const QVariant &v) { s.wait = v.toInt(); }},
        {u"main"_s, u"reload"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.reload); },
         [](Settings &s, const QVariant &v) { s.reload = v.toInt(); }},
        {u"main"_s, u"airplane_mode"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.airplane_mode); },
         [](Settings &s, const QVariant &v) { s.airplane_mode = v.toBool(); }},
        {u"main"_s, u"load_threads"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.load_threads); },
         [](Settings &s, const QVariant &v) { s.load_threads = qMax(0, v.toInt()); }},
        {u"main"_s, u"engine_alt"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.engine_alt); },
         [](Settings &s, const QVariant &v) { s.engine_alt = v.toBool(); }},
        {u"main"_s, u"save_unicode"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_unicode); },
         [](Settings &s, const QVariant &v) { s.save_unicode = v.toBool(); }},
        {u"main"_s, u"plays_cap"_s, SettingType::Integer, true,
         [](const Settings &s) { return QVariant(s.plays_cap); },
         [](Settings &s, const QVariant &v) { s.plays_cap = v.toInt(); }},
        {u"main"_s, u"last_profile"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.last_profile); },
         [](Settings &s, const QVariant &v) { s.last_profile = v.toString(); }},
        {u"main"_s, u"save_alt_result"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_alt_result); },
         [](Settings &s, const QVariant &v) { s.save_alt_result = v.toBool(); }},
        {u"main"_s, u"save_alt_cat"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_alt_cat); },
         [](Settings &s, const QVariant &v) { s.save_alt_cat = v.toBool(); }},
        {u"main"_s, u"save_alt_mec"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_alt_mec); },
         [](Settings &s, const QVariant &v) { s.save_alt_mec = v.toBool(); }},
        {u"main"_s, u"save_alt_dom"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_alt_dom); },
         [](Settings &s, const QVariant &v) { s.save_alt_dom = v.toBool(); }},
        {u"main"_s, u"save_alt_fam"_s, SettingType::Boolean, true,
         [](const Settings &s) { return QVariant(s.save_alt_fam); },
         [](Settings &s, const QVariant &v) { s.save_alt_fam = v.toBool(); }},
        {u"main"_s, u"style"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.style); },
         [](Settings &s, const QVariant &v) { s.style = v.toString(); }},
        {u"main"_s, u"guild"_s, SettingType::String, true,
         [](const Settings &s) { return QVariant(s.guild); },
         [](Settings &s, const QVariant &v) { s.guild = v.toString(); }},
    };
}

} // namespace

// Returns the one table shared for the whole run. FindSettingKey hands out pointers into it, and
// WriteSettings uses them while it walks the document.
const QList<SettingKey> &SettingKeys()
{
    // A function-local static is built on the first call only, and C++ makes that initialisation
    // thread-safe. The table is never changed afterwards, so its element addresses stay valid
    // until the program ends.
    static const QList<SettingKey> keys = buildKeys();
    return keys;
}

// Linear search that ignores case in both names and returns the first match. For example, ("MAIN",
// "User") finds the user entry, while ("main", "nosuch") gives nullptr. WriteSettings treats
// nullptr as a foreign key and keeps it.
const SettingKey *FindSettingKey(const QString &section, const QString &key)
{
    // Scans the whole table on every call. WriteSettings calls this once per key found in each of
    // its two sections.
    for (const SettingKey &k : SettingKeys())
        if (k.section.compare(section, Qt::CaseInsensitive) == 0 &&
            k.key.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    // Unknown keys and keys of sections the table does not name, such as "site", end here.
    return nullptr;
}

// Reads the live field through the entry's getter and formats it by the entry's type, producing
// the exact text that SetSettingFromText accepts back for the same type.
QString SettingValueText(const SettingKey &key, const Settings &settings)
{
    // Among all entries, only the main_left and main_top getters can return an invalid QVariant.
    const QVariant v = key.get(settings);
    switch (key.type) {
    case SettingType::Integer:
        // An unset window position gives empty text and a stored one gives its digits: 120 gives
        // "120". The same branch also writes enum fields as their int value.
        return v.isValid() ? QString::number(v.toInt()) : QString();
    case SettingType::Boolean:
        // Booleans are written as "1" or "0", which the integer parse on reading turns back into
        // true or false.
        return v.toBool() ? u"1"_s : u"0"_s;
    case SettingType::TriState:
        // Written without a range check. On reading, SetSettingFromText turns anything other than
        // 1 or 2 into 0.
        return QString::number(v.toInt());
    case SettingType::Date:
        // Written in the locale's short pattern with a four-digit year. A null date gives empty
        // text, which fails both parses on reading, so the date keeps its default.
        return QLocale().toString(v.toDate(), shortDateFormat());
    // The decimal separator stays the locale's, so 0.85 is written "0,85" where the locale uses a
    // comma. 'g' with the shortest precision writes 0.1 as "0.1" rather than a long expansion.
    case SettingType::Real: {
        QLocale locale;
        // Without this, 12345.5 would be written "12,345.5" in an English locale. The option keeps
        // the text a plain number.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // The shortest text that reads back as the very same number.
        return locale.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    // Written exactly as held. The reader trims blanks and drops one pair of enclosing quotes, so
    // leading and trailing blanks are lost, unlike with QuotedString.
    case SettingType::String:
        return v.toString();
    // For example, the separator ", " is written as the text ", " with quotes around it, so its
    // trailing blank survives the trimming a reader applies.
    case SettingType::QuotedString:
        // Always enclosed, even when the text itself begins or ends with a
        // double quote: the reader removes one quote at each end, so only
        // this keeps such a separator intact.
        return u'"' + v.toString() + u'"';
    }
    // Reached only when the type holds a value none of the cases name. Empty text is returned
    // then.
    return QString();
}

// Parses one key's text into Settings through the entry's setter. It returns false, and leaves the
// field untouched, when the text cannot be read. ReadSettings then keeps the default, and for
// save_unicode it does not count the key as read, so the card-program check decides that flag
// instead.
bool SetSettingFromText(const SettingKey &key, Settings &settings, const QString &text)
{
    switch (key.type) {
    case SettingType::Integer:
    case SettingType::Boolean:
    case SettingType::TriState: {
        // One integer parse serves all three integer-backed types. The text is trimmed first, so
        // blanks around the value do not matter, and an empty optional means the text was not a
        // number.
        const auto value = ParseInteger(text.trimmed());
        if (!value)
            return false;
        // A Boolean is true for any non-zero number: "2" and "-1" both give true. A TriState keeps
        // only 1 or 2, so "3" and "-1" give 0. An Integer is stored as parsed.
        if (key.type == SettingType::Boolean)
            key.set(settings, *value != 0);
        else if (key.type == SettingType::TriState)
            key.set(settings, (*value == 1 || *value == 2) ? *value : 0);
        else
            key.set(settings, *value);
        return true;
    }
    case SettingType::Date: {
        // Trimmed once and used by both parses below.
        const QString t = text.trimmed();
        // The locale pattern comes first, the same one SettingValueText writes, so a file written
        // on this machine parses here.
        QDate date = QLocale().toDate(t, shortDateFormat());
        // If the locale pattern fails, the ISO form yyyy-MM-dd is tried.
        if (!date.isValid())
            date = QDate::fromString(t, Qt::ISODate);
        // Empty text and text matching neither form end here, and the date keeps its default.
        if (!date.isValid())
            return false;
        key.set(settings, date);
        return true;
    }
    case SettingType::Real: {
        bool ok = false;
        // The current locale comes first, matching what SettingValueText writes.
        double value = QLocale().toDouble(text.trimmed(), &ok);
        // When the locale rejects the text, the C locale's parse, with '.' as the decimal point,
        // gets a try.
        if (!ok)
            value = QLocale::c().toDouble(text.trimmed(), &ok);
        // Text neither locale reads, including empty text, leaves the factor at its default.
        if (!ok)
            return false;
        key.set(settings, value);
        return true;
    }
    case SettingType::String: {
        // Blanks around the value are dropped, then one pair of enclosing quotes: the text "abc"
        // with blanks around it becomes abc, "" becomes empty, and a lone " stays.
        QString value = text.trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        key.set(settings, value);
        // Any text is accepted, so a String key never reports failure.
        return true;
    }
    case SettingType::QuotedString: {
        // Blanks around the quotes of a hand-written "key = \", \"" are not
        // part of the value; without quotes every blank is.
        QString value = text;
        // For example, the value ", " typed with quotes and with blanks on both sides starts, once
        // trimmed, with a quote. Everything before the first quote is therefore cut. Since the
        // trimmed text also ends with a quote, everything after the last quote is cut too. That
        // leaves exactly the quoted text for Unquote.
        if (value.trimmed().startsWith(u'"'))
            value.remove(0, value.indexOf(u'"'));
        // Checked on the text after the cut above, so the first and last quotes can be the same
        // character only when the text holds a single quote.
        if (value.trimmed().endsWith(u'"'))
            value.truncate(value.lastIndexOf(u'"') + 1);
        // Text without quotes reaches Unquote with every blank kept. This case always reports
        // success.
        key.set(settings, Unquote(value));
        return true;
    }
    }
    // Reached only when the type holds a value none of the cases name. The setting keeps its
    // default.
    return false;
}

} // namespace tabulon
