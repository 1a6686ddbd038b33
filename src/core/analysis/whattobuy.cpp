/*
 * Works out which games to recommend buying. It reads the person's rated games from the ID list
 * and downloads other users' votes on the highest and lowest rated ones. It scores those users by
 * agreement, loads the best users' collections into the ID list, and keeps the best scored games
 * the person does not already list. WhatToBuyRun::execute drives gather, loadCollections and
 * scoreGames in that order. They share m_users, m_report and the optional buddy filter. A scope
 * guard puts the user box, list action and recobest back, and puts the ID list back unless the run
 * reaches its end.
 */
#include "analysis/whattobuy.h"

#include "common/commatext.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/collectionloader.h"
#include "lists/listcombine.h"
#include "lists/loaderframe.h"
#include "lists/users.h"
#include "loader/sidefiles.h"
#include "loader/votes.h"
#include "site/downloader.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The middle of the 1-10 vote scale: what a missing vote counts as.
constexpr double kNeutralScore = 5.5;

// Field 2 of an ID-list line as a vote: "." read as the decimal separator.
std::optional<double> voteOf(const QString &field, const QLocale &locale)
{
    return DottedNumber(field, locale);
}

} // namespace

void TObjectAverage::Start(double fPara, bool bTop)
{
    FNumber = 1;
    // FReverse is set before FTotal because score() reads it, so the first vote is already
    // reversed: bTop false and vote 3 start the total at 8.
    FReverse = !bTop;
    FTotal = score(fPara);
}

void TObjectAverage::Add(double fPara)
{
    FTotal += score(fPara);
    ++FNumber;
}

double TObjectAverage::Average(int iCap) const
{
    if (iCap == 0)
        return 0.0;
    // Two votes totalling 16 with iCap 4 give (16 + 2 × 5.5) / 4 = 6.75. An entity with fewer
    // votes is pulled toward 5.5.
    return (FTotal + (iCap - FNumber) * kNeutralScore) / iCap;
}

QStringList SelectBest(const ScoredList &list, int n)
{
    if (n < 1)
        return {};
    // The cap is the largest vote count of any entry; an empty list leaves it 0 and the loop below
    // never runs.
    int cap = 0;
    for (const auto &entry : list)
        cap = std::max(cap, entry.second.Number());
    struct Slot
    {
        QString name;
        // -1 marks a place no candidate has filled yet.
        double score = -1.0;
    };
    QList<Slot> places(n);
    for (const auto &[name, average] : list) {
        const double score = average.Average(cap);
        // Strict less-than means a candidate goes below any equal score already placed. Entries
        // arrive in case-insensitive name order, so the earlier name stays ahead.
        const auto lower = std::find_if(places.begin(), places.end(),
                                        [score](const Slot &slot) { return slot.score < score; });
        if (lower == places.end())
            continue;
        // Insert then drop the last keeps exactly n places: [7, 6, -1] with 6.5 becomes [7, 6.5,
        // 6].
        places.insert(lower, Slot{name, score});
        places.removeLast();
    }
    QStringList names;
    for (const Slot &slot : std::as_const(places)) {
        // Fewer candidates than places: the places left over name no one.
        if (slot.score >= 0.0)
            names.append(slot.name);
    }
    return names;
}

RatedGames ReadRatedGames(const QStringList &idList)
{
    const QLocale locale;
    RatedGames games;
    for (const QString &line : idList) {
        const QStringList fields = SplitCommaText(line);
        // A line with an empty ID is skipped whole and is not added to the exclusion.
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        // A game the list holds is never one to buy, rated or not, with
        // the collection's fields or as a bare ID.
        const QString padded = PaddedId(fields[0]);
        games.exclusion.insert(padded);
        if (fields.size() < 2)
            continue;
        const std::optional<double> vote = voteOf(fields[1], locale);
        const std::optional<int> id = ParseInteger(fields[0]);
        // A rated game needs a readable vote and a positive integer ID; other lines only count
        // toward the exclusion.
        if (!vote || !id || *id <= 0)
            continue;
        games.ordered.append(RatedGame{*vote, qint64(*id), padded});
    }
    // Ordered by the vote's value, not its text, so that a vote with many
    // decimals or an ID of seven digits still sorts where it belongs.
    std::stable_sort(games.ordered.begin(), games.ordered.end(),
                     [](const RatedGame &a, const RatedGame &b) {
                         if (a.vote != b.vote)
                             return a.vote < b.vote;
                         // Padded IDs of different length compare by length first, so longer IDs
                         // come after shorter ones as numbers would.
                         if (a.paddedId.size() != b.paddedId.size())
                             return a.paddedId.size() < b.paddedId.size();
                         return a.paddedId < b.paddedId;
                     });
    return games;
}

void GatherVotes(ScoredList &users, const QStringList &voteRows, const QString &upperUser,
                 bool bTop, const QSet<QString> *buddies)
{
    const QLocale locale;
    for (const QString &row : voteRows) {
        const QStringList fields = SplitDelimitedText(row, u';');
        if (fields.size() < 2)
            continue;
        const QString &name = fields[0];
        // upperUser must already be upper case; execute passes the user box upper-cased.
        if (name.toUpper() == upperUser)
            continue;
        bool ok = false;
        const double vote = locale.toDouble(fields[1], &ok);
        if (!ok || !std::isfinite(vote))
            continue;
        // The buddy set holds case-folded names, so the row's name is folded before the lookup.
        if (buddies && !buddies->contains(name.toCaseFolded()))
            continue;
        // The map ignores letter case, so "Bob" and "BOB" add to one entry, kept under the first
        // spelling seen.
        const auto found = users.find(name);
        if (found == users.end())
            users[name].Start(vote, bTop);
        else
            found->second.Add(vote);
    }
}

QString WhatToBuyReportFileName(const Session &session)
{
    return session.programFolder + u"whattobuy.txt"_s;
}

namespace {

class WhatToBuyRun
{
public:
    // The side files are bound to the CSV folder of the settings at construction.
    WhatToBuyRun(Session &session, RunControl &run, Downloader &downloader)
        : m_session(session), m_run(run), m_downloader(downloader),
          m_files(CsvFolder(session.settings))
    {
    }

    WhatToBuyOutcome execute();

private:
    // The votes of one pool game; false after Stop.
    bool gather(const RatedGame &game, int position, int poolTotal, bool bTop);
    // The chosen users' collections into the ID list; false after Stop.
    bool loadCollections(LoaderFrame &frame, const QStringList &users);
    void scoreGames(const QSet<QString> &exclusion, WhatToBuyOutcome &outcome);
    WhatToBuyOutcome stopped();

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    SideFiles m_files;
    QString m_upperUser;
    // Empty means no buddy filter. An engaged but empty set lets no user through.
    std::optional<QSet<QString>> m_buddies;
    ScoredList m_users;
    QStringList m_report;
};

WhatToBuyOutcome WhatToBuyRun::stopped()
{
    WhatToBuyOutcome outcome;
    outcome.status = WhatToBuyOutcome::Status::Stopped;
    return outcome;
}

bool WhatToBuyRun::gather(const RatedGame &game, int position, int poolTotal, bool bTop)
{
    m_run.setStatus(StatusField::Current,
                    u"Download info for game ID #"_s + QString::number(game.id) + u" ("_s +
                        QString::number(position) + u'/' + QString::number(poolTotal) + u')');
    m_run.setProgress(position, poolTotal);
    m_run.processEvents();
    // A Stop pressed before this game's download ends the run without downloading it.
    if (!m_run.inProgress())
        return false;
    std::array<int, 10> counters{};
    QStringList rows;
    if (!DownloadVotes(m_session, m_run, m_downloader, m_files, game.id, false, counters, rows))
        return false;
    // The game's ID goes into the report only after its votes are added.
    GatherVotes(m_users, rows, m_upperUser, bTop, m_buddies ? &*m_buddies : nullptr);
    m_report.append(QString::number(game.id));
    // A Stop during the download still keeps this game's votes, but ends the run.
    return m_run.inProgress();
}

bool WhatToBuyRun::loadCollections(LoaderFrame &frame, const QStringList &users)
{
    QStringList keep;
    // Every user's collection is loaded with the same combine mode and keep list, prepared once
    // from the ID list as it is now.
    const CombineMode mode = PrepareCollectionCombine(m_session.idList, ListAction::Rep, &keep);
    CollectionLoader loader(m_session, m_run, m_downloader);
    // The plays of these users are not the person's: the person's own play
    // columns must not be filled from them.
    loader.setUserPlaysHook(nullptr);
    for (qsizetype i = 0; i < users.size(); ++i) {
        m_run.setProgress(int(i), int(users.size()));
        m_run.processEvents();
        // Stop is checked before and after each user's load, so at most the current load finishes.
        if (frame.stopped())
            return false;
        loader.LoadCollection(frame, users[i], mode, keep);
        if (frame.stopped())
            return false;
    }
    m_run.setProgress(int(users.size()), int(users.size()));
    return true;
}

void WhatToBuyRun::scoreGames(const QSet<QString> &exclusion, WhatToBuyOutcome &outcome)
{
    const QLocale locale;
    ScoredList games;
    // The ID list now holds the loaded collections. Lines with the same ID add their votes to one
    // entry, all scored unreversed.
    for (const QString &line : std::as_const(m_session.idList)) {
        const QStringList fields = SplitCommaText(line);
        if (fields.size() < 2)
            continue;
        const std::optional<double> vote = voteOf(fields[1], locale);
        if (!vote)
            continue;
        const auto found = games.find(fields[0]);
        if (found == games.end())
            games[fields[0]].Start(*vote, true);
        else
            found->second.Add(*vote);
    }
    for (auto it = games.begin(); it != games.end();) {
        // The exclusion holds padded IDs, so each key is padded before the lookup.
        if (exclusion.contains(PaddedId(it->first)))
            it = games.erase(it);
        else
            ++it;
    }
    // The cap is the most votes any game has, so a game in fewer collections gets 5.5 for each
    // missing vote.
    outcome.games = SelectBest(games, m_session.settings.tobuy_pool);
}

WhatToBuyOutcome WhatToBuyRun::execute()
{
    Settings &s = m_session.settings;
    // These values are saved before anything changes them; the guard below restores them.
    const QStringList idListBefore = m_session.idList;
    const QString userBefore = s.user;
    const ListAction actionBefore = s.action;
    const bool recobestBefore = s.recobest;
    LoaderFrame frame(m_session, m_run, m_downloader, true);
    // Whatever ends the run, the user box and the list action are as they
    // were, and a run that did not complete leaves the ID list too (before
    // the frame's end step counts the list).
    bool keepIdList = false;
    // The guard runs on every return and also when an exception leaves execute toward
    // RunWhatToBuy.
    const auto restore = qScopeGuard([&] {
        s.user = userBefore;
        s.action = actionBefore;
        s.recobest = recobestBefore;
        if (!keepIdList)
            m_session.idList = idListBefore;
        m_run.setStatus(StatusField::Current, QString());
        m_run.setProgress(0, 1);
    });

    m_upperUser = s.user.toUpper();
    // Negative pool sizes count as 0.
    const int top = std::max(0, s.games_pool_top);
    const int bottom = std::max(0, s.games_pool_bot);

    if (s.buddies_pool) {
        QStringList names;
        LoadBuddies(m_session, m_run, m_downloader, names, s.buddies_user);
        m_buddies.emplace();
        for (const QString &name : std::as_const(names))
            m_buddies->insert(name.toCaseFolded());
        // The buddy names are kept even after a Stop; the run then ends without reading the ID
        // list.
        if (frame.stopped())
            return stopped();
    }

    const RatedGames rated = ReadRatedGames(m_session.idList);
    m_run.processEvents();

    m_report = {u"Highest voted games:"_s};
    const qsizetype count = rated.ordered.size();
    const qsizetype topCount = std::min<qsizetype>(top, count);
    // The top pool is the last topCount entries of the ascending order: with 5 rated games and top
    // 3, indices 2, 3 and 4, at positions 1 to 3.
    for (qsizetype k = 0; k < topCount; ++k) {
        // The progress total uses the configured pool sizes, not how many games there are.
        if (!gather(rated.ordered[count - topCount + k], int(k + 1), top + bottom, true))
            return stopped();
    }
    m_report << QString() << u"Lowest voted games:"_s;
    const qsizetype bottomCount = std::min<qsizetype>(bottom, count);
    for (qsizetype k = 0; k < bottomCount; ++k) {
        // With fewer rated games than top plus bottom, the two pools overlap. With 4 games and
        // both pools at 3, games 1 and 2 are gathered twice.
        if (!gather(rated.ordered[k], int(k) + top + 1, top + bottom, false))
            return stopped();
    }

    WhatToBuyOutcome outcome;
    if (m_users.empty()) {
        m_run.message(u"No users/geekbuddies found"_s, MessageKind::Information);
        outcome.status = WhatToBuyOutcome::Status::NoUsers;
    } else {
        outcome.users = SelectBest(m_users, s.users_pool);
        m_report << QString() << u"Users:"_s;
        m_report += outcome.users;

        // The chosen users go into the user box so the collection loader reads their collections;
        // the guard restores the box.
        s.user = JoinUserList(outcome.users);
        s.action = ListAction::Rep;
        // The game loader reads the person's own export, never these users'.
        s.recobest = false;
        if (!loadCollections(frame, outcome.users))
            return stopped();
        scoreGames(rated.exclusion, outcome);
        m_session.idList = outcome.games;
        outcome.status = WhatToBuyOutcome::Status::Done;
        outcome.startLoad = !outcome.games.isEmpty();
    }
    outcome.report = m_report;

    QString error;
    if (!SaveTextFile(m_report, WhatToBuyReportFileName(m_session), s.save_unicode, &error)) {
        m_run.message(u"Cannot write "_s + WhatToBuyReportFileName(m_session) + u": "_s + error,
                      MessageKind::Error);
        // A failed report write returns the Failed default. keepIdList is still false, so the ID
        // list is restored and the side files are never committed.
        return WhatToBuyOutcome{};
    }
    QStringList failures;
    // Votes files that cannot be saved only raise a warning; the outcome stands.
    if (!m_files.commit(&failures))
        m_run.message(u"Some votes files could not be saved: "_s + failures.join(u"; "_s),
                      MessageKind::Warning);
    // Set last, so the new ID list is kept only when the report was saved and the run is Done.
    keepIdList = outcome.status == WhatToBuyOutcome::Status::Done;
    return outcome;
}

} // namespace

WhatToBuyOutcome RunWhatToBuy(Session &session, RunControl &run, Downloader &downloader)
{
    WhatToBuyRun whatToBuy(session, run, downloader);
    try {
        // A download or XML error leaves execute early. The guard has already restored the
        // settings and the ID list, and the Failed default is returned.
        return whatToBuy.execute();
    } catch (const DownloadError &error) {
        run.message(error.message(), MessageKind::Error);
    } catch (const XmlLoadError &error) {
        run.message(error.message(), MessageKind::Error);
    }
    return WhatToBuyOutcome{};
}

} // namespace tabulon
