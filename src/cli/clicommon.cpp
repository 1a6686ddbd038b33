/*
 * Shared plumbing for the commands: it turns the common options into a session, picks a download
 * engine, finds the result file and parses each command's own arguments. A command calls
 * ParseCommandLine first and stops on any code it returns, then calls CommonOptions::prepare to
 * fill the session. A CommandDownloader reads airplane mode from that session's settings when it
 * is constructed, so it has to be built after prepare.
 */
#include "clicommon.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "site/internet.h"
#include "state/sessionfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

CommandDownloader::CommandDownloader(Session &session, RunControl &run)
{
    // In airplane mode no network engine is created, so m_internet stays null and get falls back
    // to the offline downloader.
    if (!session.settings.airplane_mode)
        m_internet = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
}

CommandDownloader::~CommandDownloader() = default;

Downloader &CommandDownloader::get()
{
    // The engine is chosen once, at construction, so a later change to airplane_mode does not
    // switch it. The reference is valid only as long as this object.
    return m_internet ? static_cast<Downloader &>(*m_internet) : m_offline;
}

void CommonOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOption(home);
    parser.addOption(option);
    parser.addOption(profile);
    parser.addOption(airplane);
}

QStringList CommonOptions::forwarded(const QCommandLineParser &parser) const
{
    QStringList arguments;
    // Only home and profile carry values this way. Each becomes "--" plus its first name and the
    // value; for example, --home /tmp/h gives "--home", "/tmp/h".
    for (const QCommandLineOption *o : {&home, &profile}) {
        if (parser.isSet(*o))
            arguments << u"--"_s + o->names().first() << parser.value(*o);
    }
    // Every --option is repeated in its original order, so another command applies the overrides
    // in the same order.
    for (const QString &value : parser.values(option))
        arguments << u"--option"_s << value;
    if (parser.isSet(airplane))
        arguments << u"--airplane"_s;
    return arguments;
}

bool CommonOptions::prepare(const QCommandLineParser &parser, Session &session,
                            QTextStream &err) const
{
    // The folder is made absolute against the current directory and put into TABULON_HOME before
    // the session is built. Without --home the variable is left as it was.
    if (parser.isSet(home)) {
        const QString dir = QDir(parser.value(home)).absolutePath();
        if (!QDir(dir).exists()) {
            err << "The program folder does not exist: " << dir << Qt::endl;
            return false;
        }
        qputenv("TABULON_HOME", dir.toLocal8Bit());
    }
    // Order matters: the session is reset, then come the settings file, the profile, each --option
    // and finally --airplane, so each later step overrides the earlier ones.
    session = Session(ProgramFolder());
    const QString settingsFile = SettingsFileName(session.programFolder);
    session.site = LoadSiteConfig(settingsFile);
    LoadSettings(session, settingsFile);
    if (parser.isSet(profile)) {
        QString name = parser.value(profile).trimmed();
        // "mine" becomes "mine.ini", while "Mine.INI" is kept as given.
        if (!name.endsWith(u".ini"_s, Qt::CaseInsensitive))
            name += u".ini"_s;
        if (!LoadProfile(session, name)) {
            err << "No such profile in " << session.programFolder << ": " << name << Qt::endl;
            return false;
        }
    }
    for (const QString &assignment : parser.values(option)) {
        // eq <= 0 rejects both a missing '=' (-1) and an empty key ("=5" gives 0). An empty value
        // after '=' is passed on, and the key decides whether it accepts it.
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq <= 0) {
            err << "Not a key=value setting: " << assignment << Qt::endl;
            return false;
        }
        const QString key = assignment.left(eq).trimmed();
        const qsizetype slash = key.indexOf(u'/');
        // A "section/key" name is looked up only in that section. A bare key tries "main" first
        // and then "setup", so a name found in both resolves to "main".
        const SettingKey *setting = slash >= 0 ? FindSettingKey(key.left(slash), key.mid(slash + 1))
                                               : FindSettingKey(u"main"_s, key);
        if (!setting && slash < 0)
            setting = FindSettingKey(u"setup"_s, key);
        if (!setting) {
            err << "Unknown settings key in section \"main\" or \"setup\": " << key << Qt::endl;
            return false;
        }
        if (!SetSettingFromText(*setting, session.settings, assignment.mid(eq + 1))) {
            err << "Not a valid value for " << key << ": " << assignment.mid(eq + 1) << Qt::endl;
            return false;
        }
    }
    // --airplane can only switch airplane mode on. It is applied last, so an --option
    // airplane_mode=false given alongside it is overridden.
    if (parser.isSet(airplane))
        session.settings.airplane_mode = true;
    // The notice is only a warning; preparation still succeeds.
    if (const QString notice = CallsDelayNotice(session.settings); !notice.isEmpty())
        err << notice << Qt::endl;
    return true;
}

QString ExistingResultFile(const Session &session, QTextStream &err)
{
    const QString file = session.settings.dataPath(session.settings.result);
    // An empty path and a path naming a folder both count as a missing result file.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        err << "Result file not found <" << session.settings.result << ">" << Qt::endl;
        return QString();
    }
    return file;
}

std::optional<QStringList> ResultLinesWithGames(const Session &session, QTextStream &err)
{
    const QString resultFile = ExistingResultFile(session, err);
    if (resultFile.isEmpty())
        return std::nullopt;
    QStringList lines = LoadTextFile(resultFile);
    // The first line is the header, so a file holding only the header, or nothing at all, counts
    // as having no game.
    if (lines.size() < 2) {
        err << "The game list is empty" << Qt::endl;
        return std::nullopt;
    }
    return lines;
}

std::optional<int> ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    QTextStream &out, QTextStream &err, bool takesArguments)
{
    // The program as the command was called ("tabulon-cli load").
    const QString program = arguments.value(0, u"tabulon-cli"_s);
    // A parse error, such as an unknown option, is printed with the command's name in front and
    // ends the command with exit code 2.
    if (!parser.parse(arguments)) {
        err << program << ": " << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(u"help"_s)) {
        // Qt names the executable in the usage line; the command is named
        // instead.
        QString help = parser.helpText();
        // Without multiline mode the anchor matches only at the start of the text, so just the
        // first usage line's executable word is replaced.
        static const QRegularExpression usage(u"^Usage: \\S+"_s);
        help.replace(usage, u"Usage: "_s + program);
        out << help;
        out.flush();
        return 0;
    }
    // For a command that takes no positional arguments, the first one given is reported and the
    // command exits with code 2. Returning nullopt tells the caller to go on.
    if (!takesArguments && !parser.positionalArguments().isEmpty()) {
        err << program << ": unexpected argument: " << parser.positionalArguments().first()
            << Qt::endl;
        return 2;
    }
    return std::nullopt;
}

} // namespace tabulon::cli
