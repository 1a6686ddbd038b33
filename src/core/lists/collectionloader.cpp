/*
 * Fills the session's ID list from users' collections on the site. RunLoadUser checks the user
 * box, opens a LoaderFrame, splits the box into added and removed users and hands each to
 * LoadCollection. LoadCollection downloads the user's XML answer into the user files folder, keeps
 * the items the status boxes allow and feeds one line per item to a CollectionCombine in that
 * user's mode; depending on the settings it then fetches the collection export and, through the
 * replaceable plays hook, the user's plays. RunLoadLargeCollection instead reads one user's
 * collection web pages and combines bare IDs, and both Run methods turn a caught error into a
 * Failed outcome.
 */
#include "lists/collectionloader.h"

#include "common/commatext.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/listaction.h"
#include "lists/loaderframe.h"
#include "loader/playfiles.h"
#include "loader/plays.h"
#include "loader/sanitise.h"
#include "loader/sidefiles.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

const QString kNoUserName = u"You must specify an username"_s;
const QString kBadUserFolder = u"Can't start, user files cache path is invalid"_s;
const QString kNoUserData = u"Can't start, BGG user data not downloaded"_s;
const QString kNoExport = u"Can't start, BGG collection not downloaded"_s;

// The status attributes of a collection item, in the order of the boxes.
constexpr std::array<const char *, 8> kStatusAttributes = {
    "own", "prevowned", "fortrade", "want", "wanttoplay", "wanttobuy", "wishlist", "preordered"};

// One item of the XML answer, reduced to what collectionLine and the status filter need.
struct CollectionItem
{
    QString objectId;
    QString collId;
    QString rating;
    QString image;
    QString thumbnail;
    QString comment;
    // flags[k] is the attribute kStatusAttributes[k], in the order of the status boxes; without a
    // status element every flag stays false, so any Checked box then drops the item.
    std::array<bool, 8> flags{};
    QString date; // YYYYMMDD, empty when the site gave none
};

CollectionItem readItem(pugi::xml_node node, const SanitiseOptions &sanitise)
{
    CollectionItem item;
    item.objectId = TDMXML::attr(node, "objectid");
    item.collId = TDMXML::attr(node, "collid");
    // A pretty-printed answer puts the addresses on lines of their own.
    // A line break left inside would end the list line early.
    item.image = TDMXML::text(node.child("image")).trimmed().remove(u'\r').remove(u'\n');
    item.thumbnail = TDMXML::text(node.child("thumbnail")).trimmed().remove(u'\r').remove(u'\n');
    // The comment is sanitised first and only then stripped of line breaks, for the same reason as
    // the addresses above.
    item.comment = SanitiseSiteText(TDMXML::text(node.child("comment")), sanitise);
    item.comment.remove(u'\r');
    item.comment.remove(u'\n');
    if (const pugi::xml_node status = node.child("status")) {
        for (size_t k = 0; k < kStatusAttributes.size(); ++k)
            item.flags[k] = TDMXML::attr(status, kStatusAttributes[k]) == u"1"_s;
        // "2022-06-16 09:32:51" gives 20220616.
        const QString modified = TDMXML::attr(status, "lastmodified");
        // Fixed positions 0-3, 5-6 and 8-9 of the timestamp; with no status element the date stays
        // empty.
        item.date = modified.mid(0, 4) + modified.mid(5, 2) + modified.mid(8, 2);
    }
    // pugixml's child() on a missing element gives an empty node instead of failing, so the chain
    // needs no check when stats or rating is absent.
    item.rating = TDMXML::attr(node.child("stats").child("rating"), "value");
    return item;
}

// A checked box requires the status, an unchecked one forbids it.
bool passesStatusBoxes(const CollectionItem &item, const std::array<TriState, 8> &boxes)
{
    // Grayed boxes accept either value. With own Checked and wishlist Unchecked, an item with
    // own=1 and wishlist=1 fails at k=6.
    for (size_t k = 0; k < boxes.size(); ++k) {
        if (boxes[k] == TriState::Checked && !item.flags[k])
            return false;
        if (boxes[k] == TriState::Unchecked && item.flags[k])
            return false;
    }
    return true;
}

// Seven fields: ID, rating, image, thumbnail, comment, collection ID and user; with exportStatus
// the eight flags and the date follow, sixteen fields in all.
QString collectionLine(const CollectionItem &item, const QString &user, bool exportStatus)
{
    // The site's plain values go through the writing rule: a rating such as
    // "7, 5" stays one item and the items after it keep their places.
    const auto plain = [](const QString &value) { return JoinCommaText({value}); };
    QStringList fields = {plain(PaddedId(item.objectId)),
                          plain(item.rating),
                          QuotedForm(item.image),
                          QuotedForm(item.thumbnail),
                          QuotedForm(item.comment),
                          plain(PaddedId(item.collId)),
                          QuotedForm(user)};
    if (exportStatus) {
        // Flags are written bare as 1 or 0 in kStatusAttributes order, since they cannot hold a
        // comma.
        for (bool flag : item.flags)
            fields.append(flag ? u"1"_s : u"0"_s);
        fields.append(plain(item.date));
    }
    return fields.join(u',');
}

// The site answers an unknown user with a root holding one "error".
bool isUnknownUser(pugi::xml_node root)
{
    // Only element children count, so text or comment nodes around the error do not hide it; an
    // empty root gives false, and only.name() is read just when exactly one element was found.
    int children = 0;
    pugi::xml_node only;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        ++children;
        only = child;
    }
    return children == 1 && std::string_view(only.name()) == "error";
}

} // namespace

// The default plays hook calls loadUserPlays on this loader; setUserPlaysHook replaces it, and an
// empty hook turns the plays step off in LoadCollection.
CollectionLoader::CollectionLoader(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader),
      m_userPlays([this](const QString &user) { loadUserPlays(user); })
{
}

void CollectionLoader::loadUserPlays(const QString &user)
{
    // A stopped read writes nothing: the user's earlier file stays.
    if (!DownloadUserPlays(m_session, m_run, m_downloader, user))
        return;
    QString error;
    // A failed write becomes an error message and the load goes on; the file name is built again
    // only for that message.
    if (!WriteUserPlayFile(m_session.slPlayStatU, CsvFolder(m_session.settings), user, &error))
        m_run.message(u"Cannot write "_s + UserPlayFileName(CsvFolder(m_session.settings), user) +
                          u": "_s + error,
                      MessageKind::Error);
}

// The folder named by the userpath setting, resolved through dataFolder; *ok tells whether
// EnsureFolder could provide it, the path is returned either way, and ok must not be null.
QString CollectionLoader::userFolder(bool *ok) const
{
    const QString folder = m_session.settings.dataFolder(m_session.settings.userpath);
    *ok = EnsureFolder(folder);
    return folder;
}

ListLoadOutcome CollectionLoader::RunLoadUser()
{
    Settings &s = m_session.settings;
    ListLoadOutcome outcome;
    const QString userBox = s.user;
    // A name of blanks only names no one either.
    if (userBox.trimmed().isEmpty()) {
        m_run.message(kNoUserName);
        return outcome;
    }

    LoaderFrame frame(m_session, m_run, m_downloader, true);
    // These are cleared even when every user later fails.
    s.geeklist.clear();
    s.family.clear();
    // History keeps the box text as given, signs included, once each, in order of first use.
    if (!m_session.historyUsers.contains(userBox))
        m_session.historyUsers.append(userBox);

    // keep and mode are prepared once for the whole box; every segment uses mode except those
    // after " - ", which use Remove.
    QStringList keep;
    const CombineMode mode =
        PrepareCollectionCombine(m_session.idList, KnownListAction(s.action), &keep);

    // A blank box returned the default outcome before any frame existed; from here the outcome is
    // Done unless an exception turns it to Failed.
    outcome.status = ListLoadOutcome::Status::Done;
    try {
        const QList<UserSegment> segments = UserSegments(userBox);
        for (const UserSegment &segment : segments) {
            // With several users, events are processed between them so Stop can end the loop;
            // users skipped this way are not counted as failed and the outcome stays Done.
            if (segments.size() > 1) {
                m_run.processEvents();
                if (frame.stopped())
                    break;
            }
            const UserStatus status = LoadCollection(
                frame, segment.name, segment.remove ? CombineMode::Remove : mode, keep);
            // Refused, Abandoned and UnknownUser all count as failed users.
            if (status != UserStatus::Loaded)
                ++outcome.usersFailed;
        }
    } catch (const DownloadError &error) {
        // An exception ends the loop: the users after it are not tried, yet frame.finish still
        // runs below.
        m_run.message(error.message(), MessageKind::Error);
        outcome.status = ListLoadOutcome::Status::Failed;
    } catch (const XmlLoadError &error) {
        m_run.message(error.message(), MessageKind::Error);
        outcome.status = ListLoadOutcome::Status::Failed;
    }
    // Unlike the large-collection loader, this one asks for the follow-ups, with WhenDone.
    return frame.finish(outcome, LoaderFrame::FollowUps::WhenDone);
}

CollectionLoader::UserStatus CollectionLoader::LoadCollection(LoaderFrame &frame,
                                                              const QString &sUser,
                                                              CombineMode iFlag,
                                                              const QStringList &slKeep)
{
    const Settings &s = m_session.settings;
    bool folderOk = false;
    // Checked per user, so a folder that cannot be made refuses each user in turn.
    const QString folder = userFolder(&folderOk);
    if (!folderOk) {
        m_run.message(kBadUserFolder);
        return UserStatus::Refused;
    }
    const QString url = CollectionRequestUrl(m_session.site, s, sUser);
    // One file per user, named through FileSafeName; fetchExport uses the same stem with .csv, so
    // a later load overwrites both.
    const QString file = folder + FileSafeName(sUser) + u".xml"_s;

    m_run.setStatus(StatusField::Current, u"Loading data for user "_s + sUser + u"..."_s);
    // A failed or stopped download returns Abandoned before any parsing, combining or plays
    // download.
    if (!frame.downloadAndWait(url, file, false,
                               u"Data for "_s + sUser +
                                   u" are scheduled for download from BGG, please wait..."_s)) {
        // A Stop the person asked for is no failure to report.
        if (!frame.stopped())
            m_run.message(kNoUserData);
        m_run.setStatus(StatusField::Current, QString());
        return UserStatus::Abandoned;
    }

    CleanDownloadedFile(file, s.save_unicode, false, QDateTime());
    TDMXML xml(m_run, m_downloader);
    // DownloadError and XmlLoadError are not caught here; they pass to the Run method, which
    // reports them.
    xml.File_load(file);
    const pugi::xml_node root = xml.ChildNodeZero();

    UserStatus result = UserStatus::Loaded;
    // An unknown user combines nothing and gets no export, but the plays step below still runs.
    if (isUnknownUser(root)) {
        m_run.message(u"Unknown user: "_s + sUser);
        result = UserStatus::UnknownUser;
    } else {
        const SanitiseOptions sanitise = SanitiseOptions::from(s, m_session.substitutions);
        const std::array<TriState, 8> boxes = CollectionStatusBoxes(s);
        // One CollectionCombine per user, fed in the answer's item order and finished once after
        // all its items.
        CollectionCombine combine(m_session.idList, iFlag, slKeep, s.removedup);
        for (pugi::xml_node node : root.children()) {
            // Non-element nodes and elements without an objectid attribute are skipped.
            if (node.type() != pugi::node_element || !node.attribute("objectid"))
                continue;
            const CollectionItem item = readItem(node, sanitise);
            if (!passesStatusBoxes(item, boxes))
                continue;
            CollectionUpdate update;
            update.user = sUser;
            update.flags = item.flags;
            update.exportStatus = s.exp_status;
            // The object ID is the key; the update carries the user and the flags alongside the
            // line.
            combine.add(item.objectId, collectionLine(item, sUser, s.exp_status), &update);
        }
        combine.finish();

        // The export comes only after the list is combined; its failure is reported but leaves
        // result unchanged.
        if (s.recobest)
            fetchExport(frame, folder, sUser);
    }

    // Reached for Loaded and UnknownUser only; slPlayStatU is emptied before each hook call so one
    // user's plays never mix with another's.
    if (s.down_play_user && m_userPlays) {
        m_session.slPlayStatU.clear();
        m_userPlays(sUser);
    }
    m_run.setStatus(StatusField::Current, QString());
    return result;
}

// Downloads the collection export next to the XML answer; a Stop is not reported, any other
// failure only as a message.
void CollectionLoader::fetchExport(LoaderFrame &frame, const QString &folder, const QString &sUser)
{
    const Settings &s = m_session.settings;
    const QString url = CollectionExportUrl(m_session.site, s.genre, sUser, s.use_brief);
    const QString file = folder + FileSafeName(sUser) + u".csv"_s;
    m_run.setStatus(StatusField::Current, u"Loading collection for user "_s + sUser + u"..."_s);
    // The game loader reads the file; nothing is taken from it here.
    if (!frame.downloadAndWait(url, file, true,
                               u"Collection for "_s + sUser +
                                   u" is scheduled for download from BGG, please wait..."_s) &&
        !frame.stopped())
        m_run.message(kNoExport);
}

ListLoadOutcome CollectionLoader::RunLoadLargeCollection()
{
    Settings &s = m_session.settings;
    ListLoadOutcome outcome;
    // Unlike the user box, this name is trimmed and taken as one user, with no signs.
    const QString user = s.large_coll.trimmed();
    if (user.isEmpty()) {
        m_run.message(kNoUserName);
        return outcome;
    }

    LoaderFrame frame(m_session, m_run, m_downloader, true);
    QStringList keep;
    const CombineMode mode =
        PrepareCollectionCombine(m_session.idList, KnownListAction(s.action), &keep);
    outcome.status = ListLoadOutcome::Status::Done;
    try {
        // One user, so usersFailed ends as 0 or 1.
        if (LoadLargeCollection(frame, user, mode, keep) != UserStatus::Loaded)
            outcome.usersFailed = 1;
    } catch (const DownloadError &error) {
        // Only DownloadError is caught, since the pages are read as text and never parsed as XML.
        m_run.message(error.message(), MessageKind::Error);
        outcome.status = ListLoadOutcome::Status::Failed;
    }
    // Neither the version check nor the game loader follows this loader.
    return frame.finish(outcome, LoaderFrame::FollowUps::None);
}

CollectionLoader::UserStatus CollectionLoader::LoadLargeCollection(LoaderFrame &frame,
                                                                   const QString &sUser,
                                                                   CombineMode iFlag,
                                                                   const QStringList &slKeep)
{
    const Settings &s = m_session.settings;
    bool folderOk = false;
    const QString folder = userFolder(&folderOk);
    if (!folderOk) {
        m_run.message(kBadUserFolder);
        return UserStatus::Refused;
    }

    QStringList ids;
    QHash<QString, bool> seen;
    // Pages from 1 up to kMaxLargeCollectionPages, stopping early at the first page that brings no
    // new ID.
    for (int page = 1; page <= kMaxLargeCollectionPages; ++page) {
        const QString number = QString::number(page);
        m_run.setStatus(StatusField::Current,
                        u"Loading data for user "_s + sUser + u", page "_s + number + u"..."_s);
        const QString url = LargeCollectionPageUrl(m_session.site, s, sUser, page);
        // One file per page, such as NAME_lc3.html for page 3.
        const QString file = folder + FileSafeName(sUser) + u"_lc"_s + number + u".html"_s;
        // Any failed page abandons the whole load: the IDs of earlier pages are not combined.
        if (!frame.download(url, file)) {
            if (!frame.stopped())
                m_run.message(kNoUserData);
            m_run.setStatus(StatusField::Current, QString());
            return UserStatus::Abandoned;
        }
        const QStringList found = LargeCollectionPageIds(LoadTextFile(file));
        // A page past the last one may repeat it (or the first): only a
        // page with a game not seen before leads on.
        bool added = false;
        for (const QString &id : found)
            added = !std::exchange(seen[id], true) || added;
        if (!added)
            break;
        // The whole page is appended, IDs seen on earlier pages included.
        ids += found;
    }

    CollectionCombine combine(m_session.idList, iFlag, slKeep, s.removedup);
    // Bare lines: the padded ID only, and no update data.
    for (const QString &id : std::as_const(ids))
        combine.add(id, PaddedId(id), nullptr);
    combine.finish();
    m_run.setStatus(StatusField::Current, QString());
    return UserStatus::Loaded;
}

} // namespace tabulon
