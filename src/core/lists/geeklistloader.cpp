#include "lists/geeklistloader.h"

#include "common/commatext.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textutil.h"
#include "lists/listaction.h"
#include "lists/listcombine.h"
#include "lists/loaderframe.h"
#include "loader/sanitise.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/history.h"
#include "state/session.h"

#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

const QString kBadFolder = u"Can't start, user files cache path is invalid"_s;

// A title or family name as the picker shows it: cleaned like any site
// text, but with the quote and line-break escapes turned back.
QString titleText(const QString &raw, const SanitiseOptions &options)
{
    QString title = SanitiseSiteText(raw, options);
    title.replace(u"\\34\\"_s, u"\""_s);
    title.replace(u"\\13\\"_s, u", "_s);
    return title;
}

bool isNamed(pugi::xml_node node, std::string_view name)
{
    return node.type() == pugi::node_element && name == node.name();
}

// The padded ID of an "objectid" or "id" attribute; none when it is not an
// integer (or is negative, which names no game).
std::optional<QString> paddedIdOf(pugi::xml_node node, const char *attribute)
{
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a)
        return std::nullopt;
    const std::optional<int> id = ParseInteger(QString::fromUtf8(a.value()));
    if (!id || *id < 0)
        return std::nullopt;
    return PaddedId(qint64(*id));
}

bool hasItem(pugi::xml_node root)
{
    for (pugi::xml_node child : root.children()) {
        if (isNamed(child, "item"))
            return true;
    }
    return false;
}

// Board games, RPG items and accessories; an item without a subtype is
// taken as well.
bool takenSubtype(pugi::xml_node item)
{
    const pugi::xml_attribute subtype = item.attribute("subtype");
    if (!subtype)
        return true;
    const std::string_view value = subtype.value();
    return value == "boardgame" || value == "rpgitem" || value == "boardgameaccessory";
}

QString attrOr(pugi::xml_node node, const char *name, const QString &fallback,
               const SanitiseOptions &options)
{
    const QString value = SanitiseSiteText(TDMXML::attr(node, name), options);
    return value.isEmpty() ? fallback : value;
}

SourceGame geeklistGame(pugi::xml_node item, const QString &paddedId, bool extra,
                        const SanitiseOptions &options)
{
    QStringList pieces;
    for (pugi::xml_node child : item.children()) {
        if (isNamed(child, "body")) {
            pieces.append(SanitiseSiteText(TDMXML::text(child), options));
        } else if (extra && isNamed(child, "comment")) {
            const QString user = TDMXML::attr(child, "username");
            const QString text = TDMXML::text(child);
            const QString piece = user.isEmpty() ? QString(u'(' + text + u')')
                                                 : QString(u'(' + user + u": "_s + text + u')');
            pieces.append(SanitiseSiteText(piece, options));
        }
    }

    SourceGame game;
    game.paddedId = paddedId;
    game.text = pieces.join(u' ');
    game.line = paddedId + u",N/A,,,,,,"_s + QuotedForm(game.text);
    if (extra) {
        game.thumbs = attrOr(item, "thumbs", u"0"_s, options);
        game.sold = attrOr(item, "sold", u"0"_s, options);
        game.price = attrOr(item, "price", QString(), options);
        game.currency = attrOr(item, "currency", QString(), options);
        game.poster = attrOr(item, "username", QString(), options);
        // Plain values go in as they are; one holding a blank or a comma
        // (a poster's name, say) is quoted so it stays one item and the
        // items after it keep their places.
        game.line +=
            u',' + JoinCommaText({game.thumbs, game.sold, game.price, game.currency, game.poster});
    }
    return game;
}

// Reads a geeklist document into the combine; returns the title found.
QString readGeeklist(pugi::xml_node root, PerItemCombine &combine, bool extra,
                     const SanitiseOptions &options, RunControl &run)
{
    QString title;
    for (pugi::xml_node child : root.children()) {
        if (isNamed(child, "title")) {
            title = titleText(TDMXML::text(child), options);
        } else if (isNamed(child, "item")) {
            run.processEvents();
            if (!takenSubtype(child))
                continue;
            if (const std::optional<QString> id = paddedIdOf(child, "objectid"))
                combine.add(geeklistGame(child, *id, extra, options));
        }
    }
    return title;
}

// Reads a family document into the combine; returns the family's name.
QString readFamily(pugi::xml_node root, PerItemCombine &combine, bool,
                   const SanitiseOptions &options, RunControl &run)
{
    QString name;
    for (pugi::xml_node item : root.children()) {
        if (!isNamed(item, "item"))
            continue;
        for (pugi::xml_node child : item.children()) {
            if (isNamed(child, "name")) {
                name = titleText(TDMXML::attr(child, "value"), options);
            } else if (isNamed(child, "link")) {
                run.processEvents();
                if (const std::optional<QString> id = paddedIdOf(child, "id"))
                    combine.add(SourceGame{*id, *id, {}, {}, {}, {}, {}, {}});
            }
        }
    }
    return name;
}

} // namespace

QString ListIdFromField(const QString &field)
{
    const qsizetype close = field.lastIndexOf(u']');
    const qsizetype open = close < 0 ? -1 : field.lastIndexOf(u'[', close);
    if (open < 0)
        return field.trimmed();
    return field.mid(open + 1, close - open - 1).trimmed();
}

QString ListPickerEntry(const QString &title, const QString &id)
{
    return title + u" ["_s + id + u']';
}

// What tells a geeklist load from a family load.
struct GeeklistLoader::Kind
{
    QString Settings::*field;
    QStringList Session::*history;
    QString (*url)(const SiteConfig &, const QString &id, bool extra);
    QString filePrefix;
    QString noun; // in the progress and scheduled texts
    QString noId;
    QString notObtained;
    QString (*read)(pugi::xml_node root, PerItemCombine &combine, bool extra,
                    const SanitiseOptions &options, RunControl &run);
};

GeeklistLoader::GeeklistLoader(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader)
{
}

ListLoadOutcome GeeklistLoader::RunLoadGeeklist()
{
    static const Kind kind{
        &Settings::geeklist,
        &Session::historyGeeklists,
        [](const SiteConfig &site, const QString &id, bool extra) {
            return GeeklistUrl(site, id, extra);
        },
        u"geeklist_"_s,
        u"geeklist"_s,
        u"You must specify a geeklist ID"_s,
        u"Can't start, Geeklist data not downloaded"_s,
        &readGeeklist,
    };
    return load(kind);
}

ListLoadOutcome GeeklistLoader::RunLoadFamily()
{
    static const Kind kind{
        &Settings::family,
        &Session::historyFamilies,
        [](const SiteConfig &site, const QString &id, bool) { return FamilyUrl(site, id); },
        u"family_"_s,
        u"family"_s,
        u"You must specify a family ID"_s,
        u"Can't start, family data not downloaded"_s,
        &readFamily,
    };
    return load(kind);
}

ListLoadOutcome GeeklistLoader::load(const Kind &kind)
{
    Settings &s = m_session.settings;
    ListLoadOutcome outcome;
    const QString id = ListIdFromField(s.*kind.field);
    if (id.isEmpty()) {
        m_run.message(kind.noId);
        return outcome;
    }

    LoaderFrame frame(m_session, m_run, m_downloader, true);
    s.user.clear();
    outcome.status = ListLoadOutcome::Status::Done;

    const QString folder = s.dataFolder(s.geeklistspath);
    if (!EnsureFolder(folder)) {
        m_run.message(kBadFolder);
        outcome.status = ListLoadOutcome::Status::Refused;
    } else {
        // The ID goes into the address and the file name as typed; a
        // character that would end the path or open a query part is
        // encoded, and one that names another folder is replaced.
        const QString url = kind.url(m_session.site, UserForAddress(id), s.geeklist_extra);
        const QString file = folder + kind.filePrefix + FileSafeName(id) + u".xml"_s;
        m_run.setStatus(StatusField::Current, u"Loading "_s + kind.noun + u' ' + id + u"..."_s);
        try {
            if (!frame.downloadAndWait(
                    url, file, false,
                    u"Data for "_s + kind.noun + u' ' + id +
                        u" are scheduled for download from BGG, please wait..."_s,
                    true)) {
                // A Stop the person asked for is no failure to report.
                if (!frame.stopped()) {
                    m_run.message(kind.notObtained);
                    outcome.usersFailed = 1;
                }
            } else {
                CleanDownloadedFile(file, s.save_unicode, false, QDateTime());
                TDMXML xml(m_run, m_downloader);
                xml.File_load(file);
                const pugi::xml_node root = xml.ChildNodeZero();
                // The site's answer for a list that does not exist holds no
                // item; it leaves the list as it was, even for "Rep".
                if (hasItem(root)) {
                    const SanitiseOptions options =
                        SanitiseOptions::from(s, m_session.substitutions);
                    PerItemCombine combine(m_session.idList, KnownListAction(s.action), s.removedup,
                                           PerItemCombine::Match::Prefix);
                    const QString title =
                        kind.read(root, combine, s.geeklist_extra, options, m_run);
                    combine.finish();
                    if (!title.isEmpty()) {
                        const QString entry = ListPickerEntry(title, id);
                        s.*kind.field = entry;
                        AddHistoryEntry(m_session.*kind.history, entry);
                    }
                }
            }
        } catch (const DownloadError &error) {
            m_run.message(error.message(), MessageKind::Error);
            outcome.status = ListLoadOutcome::Status::Failed;
        } catch (const XmlLoadError &error) {
            m_run.message(error.message(), MessageKind::Error);
            outcome.status = ListLoadOutcome::Status::Failed;
        }
    }
    // Only a list that was loaded goes on into the game loader.
    return frame.finish(outcome, LoaderFrame::FollowUps::EveryNameLoaded);
}

} // namespace tabulon
