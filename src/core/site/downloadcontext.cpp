/*
 * Builds a DownloadContext whose fields refer to the session's own settings and clocks, so later
 * changes reach the engine.
 */
#include "site/downloadcontext.h"

#include "state/session.h"

namespace tabulon {

DownloadContext DownloadContextOf(Session &session)
{
    return DownloadContext{
        session.site,          session.settings.airplane_mode, session.settings.engine_alt,
        session.settings.wait, session.settings.hiddenfeature, session.programFolder,
        session.lastDownload,  session.lastDownloadClock};
}

} // namespace tabulon
