/*
 * Prints the effective settings: every key from SettingKeys is written as section/key=value
 * through SettingValueText after the common options have shaped the Session, followed by four site
 * addresses from session.site.
 */
#include "commands.h"

#include "clicommon.h"
#include "settings/settingskeys.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runSettings(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the effective value of every key of sections \"main\", \"setup\" and "
        "\"site\", one line per key as section/key=value, in the form the settings file "
        "uses."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;

    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    for (const SettingKey &key : SettingKeys())
        out << key.section << '/' << key.key << '=' << SettingValueText(key, session.settings)
            << '\n';
    // The API token is no key of this file and is never shown.
    out << "site/base=" << session.site.base << '\n'
        << "site/crowdfunding_base=" << session.site.crowdfunding_base << '\n'
        << "site/version_url=" << session.site.version_url << '\n'
        << "site/program_page=" << session.site.program_page << '\n';
    // The lines end with '\n' rather than Qt::endl, so they are buffered and this one flush writes
    // them out.
    out.flush();
    return 0;
}

} // namespace tabulon::cli
