#pragma once

#include <QDateTime>
#include <QString>

namespace tabulon {

// Work files and folders that a run killed before its end leaves behind.
// Each is removed by a later run once nothing can be using it any more.

// Marks a work folder as this process's own, so that a later run can tell
// an abandoned folder from one another instance still fills.
void MarkWorkFolderOwner(const QString &folder);

// Removes the subfolders of folder whose names start with prefix and whose
// owner process is gone; one without a readable mark goes once it is older
// than a day.
void RemoveAbandonedWorkFolders(const QString &folder, const QString &prefix,
                                const QDateTime &now = QDateTime::currentDateTimeUtc());

// Removes the files named like fileName plus "." and six letters or digits
// (temporary files written beside it) that are older than maxAgeSecs.
void RemoveStaleSiblings(const QString &fileName, int maxAgeSecs,
                         const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace tabulon
