#pragma once

#include "loader/resultcolumns.h"

#include <QString>
#include <QStringList>

namespace tabulon {

// Writes the result list atomically (CR LF after every line; UTF-8 with a
// byte-order mark, or seven-bit ASCII). Nothing is written for an empty
// list or an empty path; returns false only when writing failed.
bool SaveResultFile(const QStringList &slResult, const QString &fileName, bool unicode,
                    QString *error = nullptr);

} // namespace tabulon
