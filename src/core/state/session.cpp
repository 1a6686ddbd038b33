/*
 * Builds a session whose settings start from the folder's defaults.
 */
#include "state/session.h"

namespace tabulon {

Session::Session(const QString &folder)
    : programFolder(folder), settings(Settings::defaults(folder))
{
}

} // namespace tabulon
