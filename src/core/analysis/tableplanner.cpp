/*
 * Plans game tables. The table settings and the two gamer lists are read from and written to
 * files, and the game list is split into rows by header column names. Each site gamer's rated
 * collection and logged plays are downloaded, cached per gamer and parsed into slUserVote and
 * slUserHist. Execute loads that data for each site gamer inside a BusyScope, draws random plans
 * with attempt, scores each with TableScore and logs the best one. History and YearGrid build
 * their reports from the same cached play histories. Without setList, m_games stays empty and
 * Execute reports an empty list.
 */
#include "analysis/tableplanner.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/inifile.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

// --- settings and gamer lists --------------------------------------------------------------

namespace {

// Every key read or written here lives in this one ini section.
const QString kSection = u"table"_s;

// Returns the key's integer only when it parses and lies within low to high inclusive. A missing
// key, unparsable text or an out-of-range value all give the fallback; for example, balance=12
// gives back 5 with the defaults.
int ReadRanged(const IniFile &ini, const QString &key, int low, int high, int fallback)
{
    const auto value = ParseInteger(ini.value(kSection, key, QString()));
    return value && *value >= low && *value <= high ? *value : fallback;
}

// Any parsed integer other than 0 reads as true, so -1 or 2 turn a flag on. Text that does not
// parse keeps the fallback.
bool ReadFlag(const IniFile &ini, const QString &key, bool fallback)
{
    const auto value = ParseInteger(ini.value(kSection, key, QString()));
    return value ? *value != 0 : fallback;
}

} // namespace

// Starts from the struct's defaults and passes each default as its fallback, so a file that fails
// to load returns all defaults and each bad key falls back on its own. No check here compares
// time_min with time_max or ptab_min with ptab_max.
TableSettings ReadTableSettings(const QString &iniFileName)
{
    TableSettings t;
    IniFile ini;
    if (!ini.load(iniFileName))
        return t;
    t.table_number = ReadRanged(ini, u"table_number"_s, 1, 20, t.table_number);
    t.user_vote = ReadFlag(ini, u"user_vote"_s, t.user_vote);
    t.user_hist = ReadFlag(ini, u"user_hist"_s, t.user_hist);
    t.clear_data = ReadFlag(ini, u"clear_data"_s, t.clear_data);
    t.balance = ReadRanged(ini, u"balance"_s, 1, 9, t.balance);
    t.bestrec = ReadRanged(ini, u"bestrec"_s, 0, 2, t.bestrec);
    t.time_min = ReadRanged(ini, u"time_min"_s, 0, 1000000, t.time_min);
    t.time_max = ReadRanged(ini, u"time_max"_s, 0, 1000000, t.time_max);
    t.ptab_min = ReadRanged(ini, u"ptab_min"_s, 1, 20, t.ptab_min);
    t.ptab_max = ReadRanged(ini, u"ptab_max"_s, 1, 20, t.ptab_max);
    return t;
}

bool WriteTableSettings(const QString &iniFileName, const TableSettings &t, QString *error)
{
    // The rest of the settings file stays as it is.
    IniFile ini;
    // The load result is not checked; the section is still set and saved.
    ini.load(iniFileName);
    const auto put = [&](const QString &key, int value) {
        ini.setValue(kSection, key, QString::number(value));
    };
    put(u"table_number"_s, t.table_number);
    // The bools convert to int here, so flags are stored as 0 or 1, which ReadFlag reads back.
    put(u"user_vote"_s, t.user_vote);
    put(u"user_hist"_s, t.user_hist);
    put(u"clear_data"_s, t.clear_data);
    put(u"balance"_s, t.balance);
    put(u"bestrec"_s, t.bestrec);
    put(u"time_min"_s, t.time_min);
    put(u"time_max"_s, t.time_max);
    put(u"ptab_min"_s, t.ptab_min);
    put(u"ptab_max"_s, t.ptab_max);
    return ini.save(iniFileName, error);
}

namespace {

bool ContainsName(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// Inserts after any names that compare equal ignoring case, keeping the order. The list must
// already be sorted by this same comparison for upper_bound to find the right place.
void InsertSorted(QStringList &list, const QString &name)
{
    const auto at =
        std::upper_bound(list.begin(), list.end(), name, [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    list.insert(at, name);
}

} // namespace

bool GamerLists::add(const QString &name, bool toBgg)
{
    const QString n = name.trimmed();
    // A name already in either list, in any letter case, is refused, which keeps the two lists
    // apart.
    if (n.isEmpty() || ContainsName(bgg, n) || ContainsName(other, n))
        return false;
    InsertSorted(toBgg ? bgg : other, n);
    return true;
}

void GamerLists::load(const QString &folder)
{
    // Both lists are emptied first, so a reload does not merge with what was held. The bgg file is
    // read first, so a name found in both files stays only in bgg, and each list ends sorted
    // whatever the order in its file.
    bgg.clear();
    other.clear();
    for (const QString &name : LoadTextFile(folder + u"gamerlist1.txt"_s))
        add(name, true);
    for (const QString &name : LoadTextFile(folder + u"gamerlist2.txt"_s))
        add(name, false);
}

bool GamerLists::save(const QString &folder, bool unicode, QString *error) const
{
    // The && stops at the first failure, so when gamerlist1.txt fails, gamerlist2.txt is not
    // written.
    return SaveTextFile(bgg, folder + u"gamerlist1.txt"_s, unicode, error) &&
           SaveTextFile(other, folder + u"gamerlist2.txt"_s, unicode, error);
}

void GamerLists::addUsers(const QString &userBox)
{
    // Splits on the exact separator " + "; add trims each piece and refuses it when empty or
    // already in either list.
    for (const QString &user : userBox.split(u" + "_s))
        add(user, true);
}

// --- the games -----------------------------------------------------------------------------

PlannerGames::PlannerGames(const QStringList &list)
{
    // Filled before the empty-list return, so every player column reads as missing even when
    // nothing is loaded.
    Position_Player.fill(-1);
    if (list.isEmpty())
        return;
    Position_Initialize(list.first());
    m_rows.reserve(list.size());
    // Row 0 stands in for the header, so each game row keeps the index of its line in list.
    m_rows.append(Row{}); // the header's place
    // A missing column (-1) or a line shorter than the column gives an empty string through
    // value().
    const auto text = [](const QStringList &items, int position) {
        return position >= 0 ? items.value(position) : QString();
    };
    // Missing or unparsable numbers become 0, so a game without an id has id 0.
    const auto integer = [&](const QStringList &items, int position) {
        return qint64(ParseInteger(text(items, position)).value_or(0));
    };
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QStringList items = SplitCommaText(list[i]);
        Row row;
        for (int n = 1; n <= 20; ++n)
            row.markers[n] = text(items, Position_Player[n]);
        row.id = integer(items, Position_ID);
        row.name = text(items, Position_Name);
        row.image = text(items, Position_Image);
        // Without an exp column the Row default "N" stays.
        if (Position_Exp >= 0)
            row.exp = text(items, Position_Exp);
        row.base = integer(items, Position_Base);
        row.time = int(integer(items, Position_Time));
        m_rows.append(std::move(row));
    }
}

// Column positions come from the header by case-insensitive name. The first matching column wins
// and a missing one stays -1. Player columns are named "1player" to "20player".
void PlannerGames::Position_Initialize(const QString &header)
{
    const QStringList names = SplitCommaText(header);
    const auto find = [&](const QString &name) {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    Position_ID = find(u"id"_s);
    Position_Name = find(u"name"_s);
    Position_Image = find(u"image"_s);
    Position_Exp = find(u"exp"_s);
    Position_Base = find(u"basegame"_s);
    Position_Time = find(u"playingtime"_s);
    for (int n = 1; n <= 20; ++n)
        Position_Player[n] = find(QString::number(n) + u"player"_s);
}

// Returns a shared empty Row when nothing was loaded. Any out-of-range r reads the last row, which
// for a header-only list is the empty header row.
const PlannerGames::Row &PlannerGames::row(int r) const
{
    static const Row none;
    if (m_rows.isEmpty())
        return none;
    return r < 0 || r >= m_rows.size() ? m_rows.last() : m_rows[r];
}

QString PlannerGames::marker(int r, int n) const
{
    // Sizes outside 1 to 20 give an empty marker; attempt can reach such sizes by moving to 0, a
    // negative size or 21 and more. acceptsMarker rejects an empty marker.
    return n >= 1 && n <= 20 ? row(r).markers[n] : QString();
}

int PlannerGames::longestTime() const
{
    int longest = 0;
    // Starts at 1 to skip the header row; gives 0 when there are no games.
    for (qsizetype r = 1; r < m_rows.size(); ++r)
        longest = std::max(longest, m_rows[r].time);
    return longest;
}

// --- the gamers' site data -----------------------------------------------------------------

namespace {

// The busy state and the in-progress flag for as long as a run lasts.
class BusyScope
{
public:
    // Both flags are set on entry and cleared in reverse order on exit, so every return path out
    // of the scope leaves the run idle.
    explicit BusyScope(RunControl &run) : m_run(run)
    {
        m_run.setBusy(true);
        m_run.setInProgress(true);
    }
    ~BusyScope()
    {
        m_run.setInProgress(false);
        m_run.setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    RunControl &m_run;
};

} // namespace

TablePlanner::TablePlanner(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader)
{
}

// Every line is kept in m_log and, when a sink is set, passed on at once.
void TablePlanner::Log(const QString &line)
{
    m_log.append(line);
    if (m_sink)
        m_sink(line);
}

void TablePlanner::forgetLoaded()
{
    slVoteLoaded.clear();
    slHistLoaded.clear();
}

bool TablePlanner::stopped() const
{
    // Stopped means the in-progress flag is off. BusyScope sets it for a run, so outside a scope
    // this reads true.
    return !m_run.inProgress();
}

bool TablePlanner::userFolder(QString &folder)
{
    const Settings &s = m_session.settings;
    // Fails, with a message to the user, when EnsureFolder rejects the folder.
    folder = s.dataFolder(s.userpath);
    if (EnsureFolder(folder))
        return true;
    m_run.message(u"Can't start, user files cache path is invalid!"_s);
    return false;
}

bool TablePlanner::LoadUserVotes(const QString &gamer)
{
    QString folder;
    if (!userFolder(folder))
        return false;
    const QString file = folder + FileSafeName(gamer) + u"_vote.xml"_s;
    // Clear user data deletes the cached file so it is fetched again. The loaded set is not
    // cleared here, so a gamer already parsed is not parsed again unless forgetLoaded ran.
    if (m_clearData)
        QFile::remove(file);
    // A placeholder left by an earlier wait that was given up holds no votes.
    if (!QFile::exists(file) || IsScheduledPlaceholder(file, false)) {
        Log(u"Downloading votes for "_s + gamer + u"..."_s);
        const QString url = SiteBase(m_session.site) + u"/xmlapi2/collection?username="_s +
                            UrlBlanks(gamer) + u"&rated=1&stats=1"_s;
        // The callback runs while waiting, showing a status line and processing events, so events
        // such as Stop are handled during the wait.
        const bool ok = WaitForScheduledDocument(
            m_run, m_downloader, m_session.settings, url, file, false, [this] {
                m_run.setStatus(StatusField::Current,
                                u"Votes are being prepared by BGG, please wait..."_s);
                m_run.processEvents();
            });
        // A failed wait, or a file that is still a placeholder, is deleted so the next call
        // downloads again. The failure is logged only when the run was not stopped.
        if (!ok || IsScheduledPlaceholder(file, false)) {
            QFile::remove(file);
            if (!stopped())
                Log(u"BGG votes for "_s + gamer + u" not downloaded!"_s);
            return false;
        }
    }
    // Checked after the download step, unlike in LoadUserHistory, so a cleared file is fetched
    // again even for a gamer already parsed.
    if (slVoteLoaded.contains(gamer))
        return true;
    Log(u"Checking votes for "_s + gamer + u"..."_s);
    pugi::xml_document doc;
    if (!LoadXmlInto(doc, file).ok) {
        Log(u"BGG votes for "_s + gamer + u" not readable!"_s);
        return false;
    }
    // For each item, the vote kept is the last parsable value attribute among all children of its
    // stats nodes.
    for (pugi::xml_node item : doc.document_element().children("item")) {
        const qint64 id = ParseInteger(TDMXML::attr(item, "objectid")).value_or(0);
        double vote = 0.0;
        for (pugi::xml_node stats : item.children("stats"))
            for (pugi::xml_node child : stats.children())
                if (const auto v = PointNumber(TDMXML::attr(child, "value")))
                    vote = *v;
        const QString key = gamer + u'|' + QString::number(id);
        // Items with no id or a vote of 0 are skipped. The first vote stored for a key is never
        // replaced, including across reloads.
        if (id != 0 && vote != 0.0 && !slUserVote.contains(key))
            slUserVote.insert(key, vote);
    }
    slVoteLoaded.insert(gamer);
    return true;
}

bool TablePlanner::LoadUserHistory(const QString &gamer)
{
    QString folder;
    if (!userFolder(folder))
        return false;
    // Checked before any download, so a gamer already read is not fetched again even with clear
    // data on.
    if (slHistLoaded.contains(gamer))
        return true;
    // Three digits name the pages; no log reaches that far.
    for (int page = 1; page <= 999; ++page) {
        // Events are processed and Stop is checked before each page, so a long history can be
        // broken off between pages.
        m_run.processEvents();
        if (stopped())
            return false;
        // Pages are numbered with three digits; for example, page 7 gives _play007.xml and
        // page=007 in the URL.
        const QString three = PadLeft(QString::number(page), 3, u"0"_s);
        const QString file = folder + FileSafeName(gamer) + u"_play"_s + three + u".xml"_s;
        if (m_clearData)
            QFile::remove(file);
        if (!QFile::exists(file)) {
            Log(u"Downloading history for "_s + gamer + u" (page "_s + QString::number(page) +
                u')');
            const QString url = SiteBase(m_session.site) + u"/xmlapi2/plays?username="_s +
                                UrlBlanks(gamer) + u"&subtype=boardgame&page="_s + three;
            // A failed download ends the read without marking the gamer loaded, so the next call
            // starts again at page 1 and reuses the pages already cached.
            if (!m_downloader.GetInetFile(url, file, true, false)) {
                if (!stopped())
                    Log(u"BGG history for "_s + gamer + u" not downloaded!"_s);
                return false;
            }
        }
        Log(u"Checking history for "_s + gamer + u" (page"_s + QString::number(page) + u")..."_s);
        pugi::xml_document doc;
        // The load result is not checked. An unreadable page yields no plays, so kept stays 0 and
        // the loop ends as it would after the last page.
        LoadXmlInto(doc, file);
        int kept = 0;
        for (pugi::xml_node play : doc.document_element().children("play")) {
            const QString date = TDMXML::attr(play, "date");
            // The date is read as YYYY-MM-DD at the fixed offsets 0 to 3, 5 to 6 and 8 to 9.
            const auto y = ParseInteger(QStringView(date).mid(0, 4));
            const auto m = ParseInteger(QStringView(date).mid(5, 2));
            const auto d = ParseInteger(QStringView(date).mid(8, 2));
            // A play logged without a real date cannot say how long ago it was.
            if (!y || !m || !d || !QDate(*y, *m, *d).isValid())
                continue;
            const QDate when(*y, *m, *d);
            const QString quantityText = TDMXML::attr(play, "quantity");
            // An absent quantity attribute counts as 0 plays. A present but unparsable one falls
            // back to 1 through IntegerOr.
            const int quantity = play.attribute("quantity") ? IntegerOr(quantityText, 1) : 0;
            const pugi::xml_node item = play.child("item");
            const qint64 id = ParseInteger(TDMXML::attr(item, "objectid")).value_or(0);
            if (id == 0)
                continue;
            ++kept;
            // Days since the play plus one, so a play today gives 1 and one yesterday gives 2.
            // TableScore divides by this value.
            const qint32 days = qint32(when.daysTo(m_today) + 1);
            const QString key = gamer + u'|' + QString::number(id);
            auto it = slUserHist.find(key);
            // The first play seen for a key sets the name. Later plays only lower GG to the
            // smallest day count, which is the most recent play.
            if (it == slUserHist.end()) {
                it = slUserHist.insert(key, TObjectHist{});
                it->GG = days;
                it->Name = TDMXML::attr(item, "name");
            } else {
                it->GG = std::min(it->GG, days);
            }
            it->Date_add(when, quantity);
        }
        // A page with no usable play is taken as the end of the log and marks the gamer loaded.
        // This includes a page whose plays all lack a valid date or an id.
        if (kept == 0) {
            slHistLoaded.insert(gamer);
            return true;
        }
    }
    // Reached only when all 999 pages held plays.
    slHistLoaded.insert(gamer);
    return true;
}

// --- planning ------------------------------------------------------------------------------

bool TablePlanner::acceptsMarker(const QString &marker, int bestrec) const
{
    // bestrec widens what a size move may accept: 0 takes only the best tag, 1 adds the
    // recommended tag, 2 also the playable one.
    const Settings &s = m_session.settings;
    if (marker.isEmpty())
        return false;
    if (marker == s.tagplay_best)
        return true;
    if (bestrec >= 1 && marker == s.tagplay_reco)
        return true;
    return bestrec >= 2 && marker == s.tagplay_yes;
}

Plan TablePlanner::attempt(const QStringList &gamers, const TableSettings &t,
                           QRandomGenerator &rng) const
{
    // Random draws per table before the whole attempt gives up.
    constexpr int kCandidates = 10000;
    const QString &best = m_session.settings.tagplay_best;
    Plan plan;
    QStringList unseated = gamers;
    const int tables = t.table_number;
    // Integer division: for example, 11 gamers on 3 tables gives 3 per table, and the last table
    // takes what is left, here 5 if no size moved.
    const int baseSize = int(gamers.size()) / tables;
    const int last = m_games.lastRow();
    // When earlier tables grew and seated everyone, the plan ends with fewer tables than asked and
    // is still valid.
    for (int table = 1; table <= tables; ++table) {
        if (unseated.isEmpty())
            break;
        const int free = int(unseated.size());
        const bool lastTable = table == tables;
        // The last table always seats every remaining gamer and never moves its size.
        int size = lastTable ? free : std::min(baseSize, free);
        int chosen = -1;
        for (int c = 0; c < kCandidates && last >= 1; ++c) {
            // Rows are drawn from 1 to last inclusive, so the header row 0 is never picked.
            const int r = int(rng.bounded(1, last + 1));
            // A drawn game fits at once only when its marker for the current size is the best tag,
            // whatever bestrec says.
            bool fits = m_games.marker(r, size) == best;
            // Otherwise, a table other than the last tries a size one larger, then one smaller,
            // then two larger, then two smaller. It takes the first size whose marker is accepted,
            // and growing may not exceed the gamers left. For example, at size 3, a game whose
            // 4-player marker is accepted makes the table 4.
            if (!fits && !lastTable) {
                const auto accepted = [&](int n) {
                    return acceptsMarker(m_games.marker(r, n), t.bestrec);
                };
                // The moved size stays for the next candidate even when
                // this one fails a later test.
                if (accepted(size + 1) && size + 1 <= free)
                    size += 1, fits = true;
                else if (accepted(size - 1))
                    size -= 1, fits = true;
                else if (accepted(size + 2) && size + 2 <= free)
                    size += 2, fits = true;
                else if (accepted(size - 2))
                    size -= 2, fits = true;
            }
            if (!fits)
                continue;
            // The time and per-table size limits apply to the size as it stands after any move.
            const int time = m_games.row(r).time;
            if (time < t.time_min || time > t.time_max)
                continue;
            if (size < t.ptab_min || size > t.ptab_max)
                continue;
            // A game row already given to an earlier table is not used again in the same plan.
            if (std::any_of(plan.tables.cbegin(), plan.tables.cend(),
                            [r](const PlanTable &earlier) { return earlier.row == r; }))
                continue;
            chosen = r;
            break;
        }
        // One table without a game makes the whole plan invalid, and Execute skips it.
        if (chosen < 0) {
            plan.valid = false;
            return plan;
        }
        const PlannerGames::Row &game = m_games.row(chosen);
        PlanTable seat{chosen, game.id, game.name, game.image, game.exp == u"Y"_s, game.base, {}};
        // Gamers are drawn at random from those still unseated, so the same gamer list gives
        // different seatings in each attempt.
        for (int g = 0; g < size && !unseated.isEmpty(); ++g)
            seat.gamers.append(unseated.takeAt(rng.bounded(int(unseated.size()))));
        plan.tables.append(seat);
    }
    return plan;
}

// Each site gamer is scored against the game of every table, whether seated there or not. A vote
// counts as its distance from 4.5, averaged over all votes found. History adds 1 for a game the
// gamer never logged and subtracts 10 divided by GG for one that was logged. For example, a vote
// of 8 adds 3.5, and a play yesterday (GG 2) subtracts 5.
double TablePlanner::TableScore(const Plan &plan, const QStringList &bggGamers,
                                const TableSettings &t) const
{
    double voteSum = 0.0;
    int voteCount = 0;
    double history = 0.0;
    for (const PlanTable &table : plan.tables) {
        for (const QString &gamer : bggGamers) {
            const QString key = gamer + u'|' + QString::number(table.id);
            if (t.user_vote) {
                const double vote = slUserVote.value(key, 0.0);
                if (vote != 0.0) {
                    voteSum += vote - 4.5;
                    ++voteCount;
                }
            }
            if (t.user_hist) {
                const auto it = slUserHist.constFind(key);
                // A play dated after today would make the days 0 or less.
                if (it != slUserHist.cend())
                    history -= 10.0 / std::max(1, it->GG);
                else
                    history += 1.0;
            }
        }
    }
    const double votePart = voteCount == 0 ? 0.0 : voteSum / voteCount;
    // balance moves weight from votes to history. At 5 both count once; at 1 votes weigh 1.8 and
    // history 0.2; at 9 it is the reverse. For example, votePart 2 and history -3 at balance 5
    // give -1.
    return votePart * (10 - t.balance) / 5.0 + history * t.balance / 5.0;
}

PlanOutcome TablePlanner::Execute(const QStringList &bggGamers, const QStringList &otherGamers,
                                  const TableSettings &settings, QRandomGenerator &rng)
{
    PlanOutcome outcome;
    // Only a missing list gives -1. A header-only list passes this check, and then every attempt
    // fails for want of rows.
    if (m_games.lastRow() < 0) {
        m_run.message(u"The game list is empty"_s);
        outcome.status = PlanOutcome::Status::EmptyList;
        return outcome;
    }
    TableSettings t = settings;
    // A reversed time range is swapped rather than refused; the caller's settings stay unchanged.
    if (t.time_max < t.time_min)
        std::swap(t.time_min, t.time_max);
    t.table_number = std::clamp(t.table_number, 1, 20);
    // A separator line parts this run from an earlier one in the log.
    if (!m_log.isEmpty())
        Log(QString(64, u'='));

    // Keeps busy and in-progress set until Execute returns, so stopped() below reflects only Stop.
    const BusyScope busy(m_run);
    // The load results are not checked. A gamer whose data could not be read simply adds nothing
    // to the score.
    for (const QString &gamer : bggGamers) {
        if (t.user_vote)
            LoadUserVotes(gamer);
        if (t.user_hist)
            LoadUserHistory(gamer);
        m_run.processEvents();
        // Stop is checked only between gamers, after each gamer's downloads.
        if (stopped()) {
            outcome.status = PlanOutcome::Status::Stopped;
            return outcome;
        }
    }

    const QStringList gamers = bggGamers + otherGamers;
    Log(u"Players: "_s + QString::number(gamers.size()) + u", tables: "_s +
        QString::number(t.table_number));
    const bool scored = t.user_vote || t.user_hist;
    // Without votes or history every plan scores 0, so one attempt is enough; otherwise 100 random
    // plans compete.
    outcome.attempts = scored ? 100 : 1;
    int bestIndex = -1;
    Plan best;
    for (int a = 0; a < outcome.attempts; ++a) {
        m_run.setProgress(a + 1, outcome.attempts);
        Plan plan = attempt(gamers, t, rng);
        if (!plan.valid)
            continue;
        plan.score = TableScore(plan, bggGamers, t);
        // Only a strictly higher score replaces the best, so the earliest of equal scores wins.
        if (bestIndex < 0 || plan.score > best.score) {
            bestIndex = a;
            best = plan;
        }
    }
    // With scoring on, a best plan scoring 0 or below is reported as no solution, the same as a
    // run with no valid plan.
    const bool shown = bestIndex >= 0 && (!scored || best.score > 0.0);
    if (!shown) {
        Log(u"Sorry, I didn't find any valid solution"_s);
        outcome.status = PlanOutcome::Status::NoSolution;
        return outcome;
    }
    for (qsizetype k = 0; k < best.tables.size(); ++k) {
        const PlanTable &table = best.tables[k];
        Log(u"Table n° "_s + QString::number(k + 1));
        // An expansion is shown as baseId/id.
        const QString id = table.expansion
                               ? QString::number(table.baseId) + u'/' + QString::number(table.id)
                               : QString::number(table.id);
        Log(u"  Game: "_s + table.name + u" (ID:"_s + id + u')');
        Log(u"  Players ("_s + QString::number(table.gamers.size()) + u"): "_s +
            table.gamers.join(u", "_s));
    }
    outcome.plan = best;
    outcome.status = PlanOutcome::Status::Done;
    return outcome;
}

// --- reports -------------------------------------------------------------------------------

bool TablePlanner::History(const QStringList &gamers, PlayedReport &report)
{
    // The histories of all gamers are read first; a Stop during any of them ends the report with
    // false.
    const BusyScope busy(m_run);
    for (const QString &gamer : gamers) {
        LoadUserHistory(gamer);
        if (stopped())
            return false;
    }
    struct Total
    {
        qint64 days = 0;
        int count = 0;
    };
    QMap<qint64, Total> totals;
    for (auto it = slUserHist.cbegin(); it != slUserHist.cend(); ++it) {
        // Keys are GAMER|ID. Splitting at the last bar keeps any bar inside the gamer's name as
        // part of the name.
        const qsizetype bar = it.key().lastIndexOf(u'|');
        // Gamer names are matched here with letter case as given.
        if (!gamers.contains(it.key().left(bar)))
            continue;
        // Per game id: the total of GG over the listed gamers who played it, and how many of them
        // did.
        Total &total = totals[it.key().mid(bar + 1).toLongLong()];
        total.days += it->GG;
        ++total.count;
    }
    // The report is reset only after reading succeeded, so a stopped run leaves the caller's
    // report untouched.
    report = {};
    const PlannerGames &g = m_games;
    for (int r = 1; r <= g.lastRow(); ++r) {
        const PlannerGames::Row &row = g.row(r);
        const QString idText = QString::number(row.id);
        const QString entry = row.name + u" ("_s + idText + u')';
        const auto it = totals.constFind(row.id);
        // Games without an id, or played by none of the gamers, go to the unplayed list.
        if (row.id == 0 || it == totals.cend()) {
            report.unplayed.append(entry);
            continue;
        }
        // Zero-padded fields make text order follow the numbers. For example, an average of 12
        // days over 3 gamers starts "00012-003", so the most recently played games sort first. For
        // a single gamer, the date shown is today minus GG-1 days, which is the latest play.
        const int average = Round(double(it->days) / it->count);
        report.played.append(PadLeft(QString::number(average), 5, u"0"_s) + u'-' +
                             PadLeft(QString::number(it->count), 3, u"0"_s) + u' ' + entry +
                             u" - "_s + ShortDate(m_today.addDays(1 - it->days)));
    }
    const auto byText = [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // Stable and case-insensitive, so equal texts keep their game-list order.
    std::stable_sort(report.played.begin(), report.played.end(), byText);
    std::stable_sort(report.unplayed.begin(), report.unplayed.end(), byText);
    return true;
}

bool TablePlanner::YearGrid(const QString &gamer, YearGridData &grid)
{
    {
        // The busy scope ends at the closing brace, so building the grid below runs outside it.
        const BusyScope busy(m_run);
        LoadUserHistory(gamer);
        if (stopped())
            return false;
    }
    grid = {};
    // Starts from this year and 2000, then widens to each history's first and last year.
    grid.first = m_today.year();
    grid.last = 2000;
    for (const TObjectHist &hist : std::as_const(slUserHist)) {
        grid.first = std::min(grid.first, hist.Year_min());
        grid.last = std::max(grid.last, hist.Year_max());
    }
    // Rows cover every history held, for every gamer read so far, not only this gamer's. Only
    // years with plays enter a row.
    for (const TObjectHist &hist : std::as_const(slUserHist)) {
        YearGridRow row{hist.Name, {}};
        for (int year = grid.first; year <= grid.last; ++year)
            if (const int plays = hist.Year_get(year))
                row.plays.insert(year, plays);
        grid.rows.append(row);
    }
    return true;
}

} // namespace tabulon
