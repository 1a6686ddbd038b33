#pragma once

#include "lists/listcombine.h"
#include "lists/loaderframe.h"
#include "settings/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace tabulon {

class Downloader;
class LoaderFrame;
class RunControl;
struct Session;

// --- requests ------------------------------------------------------------------

// The most pages a large collection is read from; a real collection of a
// hundred thousand games stays below it.
inline constexpr int kMaxLargeCollectionPages = 2000;

// The eight collection-status boxes in the order the requests list them:
// owned, previously owned, for trade, wanted, want to play, want to buy,
// wishlist, preordered.
std::array<TriState, 8> CollectionStatusBoxes(const Settings &s);
// The status part of the collection request: "&own=1" for a checked box,
// "&own=0" for an unchecked one, nothing for a grayed one, and so on.
QString CollectionStatusFilter(const Settings &s);
// The status part of a collection page address: "own=1&", "own=0&" ...
QString LargeCollectionStatusFilter(const Settings &s);
// A user name as it goes into an address: blanks as "%20"; the characters
// that would end the name or start another parameter ("%", "&", "#", "?",
// "+", "/", "=") are percent-encoded too.
QString UserForAddress(const QString &user);

// The collection request of a genre: version 1 for board games (its query
// part begins with "?" and is left out when empty), version 2 with the
// genre's subtype for the others.
QString CollectionRequestUrl(const SiteConfig &site, const Settings &s, const QString &user);
// The collection's export: "&all=1", with "&brief=1" after it when brief.
QString CollectionExportUrl(const SiteConfig &site, Genre genre, const QString &user, bool brief);
// One web page of the collection (board games, pages from 1).
QString LargeCollectionPageUrl(const SiteConfig &site, const Settings &s, const QString &user,
                               int page);
// The game IDs linked from a collection page, in page order: per line the
// first board game link and the first expansion link.
QStringList LargeCollectionPageIds(const QStringList &lines);

// The users of the user box: without " + " or " - " the text as it is,
// otherwise every name after its sign (a text without a sign in front counts
// as added). Empty names are left out.
struct UserSegment
{
    bool remove = false; // after " - "
    QString name;
};
QList<UserSegment> UserSegments(const QString &userBox);

// --- loading -------------------------------------------------------------------

// Fills the ID list from users' collections on the site.
class CollectionLoader
{
public:
    CollectionLoader(Session &session, RunControl &run, Downloader &downloader);

    // Downloads and summarises a user's plays (with "Download plays (user)"),
    // after slPlayStatU was emptied. By default the user's plays are read
    // into slPlayStatU and written as the user's play file (playu_NAME.csv
    // in the CSV folder); a test may put something else in.
    using UserPlaysHook = std::function<void(const QString &user)>;
    void setUserPlaysHook(UserPlaysHook hook) { m_userPlays = std::move(hook); }

    // "&Load from user": every user of the user box, added or removed by the
    // list action and the signs between the names.
    ListLoadOutcome RunLoadUser();
    // "Load large collection": the large-collection user's web pages.
    ListLoadOutcome RunLoadLargeCollection();

    enum class UserStatus {
        Loaded,
        Refused,     // the user files folder cannot be created
        Abandoned,   // Stop, or a failed download in airplane mode
        UnknownUser, // the site knows no such user
    };
    // One user's collection (XML, and with "Use rec./best info" the export),
    // combined with the ID list in mode iFlag. Throws DownloadError and
    // XmlLoadError.
    UserStatus LoadCollection(LoaderFrame &frame, const QString &sUser, CombineMode iFlag,
                              const QStringList &slKeep);
    // The collection's web pages, page by page, as bare IDs.
    UserStatus LoadLargeCollection(LoaderFrame &frame, const QString &sUser, CombineMode iFlag,
                                   const QStringList &slKeep);

private:
    QString userFolder(bool *ok) const;
    void fetchExport(LoaderFrame &frame, const QString &folder, const QString &sUser);
    void loadUserPlays(const QString &user);

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
    UserPlaysHook m_userPlays;
};

} // namespace tabulon
