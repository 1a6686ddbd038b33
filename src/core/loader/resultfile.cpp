/*
 * Saves the result list through SaveTextFile; an empty list or an empty path writes nothing and
 * counts as success.
 */
#include "loader/resultfile.h"

#include "common/textfile.h"

namespace tabulon {

using namespace Qt::StringLiterals;

bool SaveResultFile(const QStringList &slResult, const QString &fileName, bool unicode,
                    QString *error)
{
    if (slResult.isEmpty() || fileName.isEmpty())
        return true;
    return SaveTextFile(slResult, fileName, unicode, error);
}

} // namespace tabulon
