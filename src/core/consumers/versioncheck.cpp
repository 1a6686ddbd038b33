#include "consumers/versioncheck.h"

#include "common/textfile.h"
#include "site/downloader.h"
#include "state/session.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tabulon {

QString ProgramVersion()
{
    // The build's one version number (the project's in CMakeLists.txt), the
    // same that tabulon-cli --version prints.
    return QStringLiteral(TABULON_VERSION);
}

QString ProgramTitle(const QString &suffix)
{
    return u"Tabulon64 - Ver "_s + ProgramVersion() + suffix;
}

bool IsNewerVersion(const QString &fileText, const QString &current)
{
    return QString::compare(fileText.trimmed().toUpper(), current, Qt::CaseSensitive) > 0;
}

QString VersionFileName(const Session &session)
{
    return session.programFolder + u"tabulon.ver"_s;
}

VersionCheckResult CheckVersion(Session &session, Downloader &downloader)
{
    VersionCheckResult result;
    if (!session.settings.checkver || !session.checkFirst)
        return result;
    session.checkFirst = false;
    if (session.site.version_url.isEmpty())
        return result;

    const QString file = VersionFileName(session);
    bool fetched = false;
    try {
        fetched = downloader.GetInetFile(session.site.version_url, file, true, false);
    } catch (const DownloadError &) {
        // A site that refuses the version file is simply out of reach: the
        // check never ends the command that ran it.
        fetched = false;
    }
    QFile in(file);
    if (!fetched || !in.open(QIODevice::ReadOnly)) {
        result.kind = VersionCheckResult::Kind::Unreachable;
        return result;
    }
    result.fileText = DecodeText(in.readAll());
    result.kind = IsNewerVersion(result.fileText) ? VersionCheckResult::Kind::Newer
                                                  : VersionCheckResult::Kind::UpToDate;
    return result;
}

} // namespace tabulon
