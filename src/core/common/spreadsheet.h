#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tabulon {

class RunControl;

// Writes one sheet named sheetName: a header row of the field names, then one
// row per record. Numeric values become number cells (no decimals when
// whole, else two), everything else text; each column is as wide as its
// longest value (within bounds). The progress bar moves per record.
// The file appears only when complete; true when it exists afterwards.
bool WriteSpreadsheet(RunControl &run, const QStringList &fieldNames,
                      const QList<QVariantList> &rows, const QString &fileName,
                      const QString &sheetName);

} // namespace tabulon
