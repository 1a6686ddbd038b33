#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The 14 profile fields of a user, in the order every file writes them:
// "firstname", "lastname", "avatarlink", "yearregistered", "lastlogin",
// "stateorprovince", "country", "webaddress", "xboxaccount", "wiiaccount",
// "psnaccount", "battlenetaccount", "steamaccount", "traderating".
const QStringList &UserExtendedFields();

// The most downloads one user document gets in one call: a document the
// site keeps answering as a placeholder, or that never arrives, is given up
// after this many, with an empty text.
inline constexpr int kUserDocumentAttempts = 5;

// A user's extended-info text: the 14 profile values, each in double quotes,
// joined by ";" (empty values as ""), read from the user document cached in
// the user files folder as the file-safe name + "_loc.xml". A cached
// document that is not a placeholder is used as it is, never fetched again.
// Otherwise it is downloaded; a placeholder answer shows "Data for NAME are
// scheduled for download from BGG, please wait..." and waits 10 x the calls
// delay before the next try. The result is empty when the user files folder
// cannot be made, in airplane mode without the document, after Stop (looked
// at before every download and wait; the in-progress flag is the caller's
// and is not changed here), and once the attempts are used up. An unknown
// user shows "Unknown user: NAME" and gives 14 empty values. Progress texts
// go to labMess. A document the site answers with an error counts as one
// attempt that brought nothing; other download errors pass through.
QString UserExtendedInfo(Session &session, RunControl &run, Downloader &downloader,
                         const QString &sName, const std::function<void(const QString &)> &labMess);

} // namespace tabulon
