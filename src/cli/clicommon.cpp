#include "clicommon.h"

#include "common/paths.h"
#include "settings/settingskeys.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

void CommonOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOption(home);
    parser.addOption(option);
}

bool CommonOptions::prepare(const QCommandLineParser &parser, Session &session,
                            QTextStream &err) const
{
    if (parser.isSet(home)) {
        const QString dir = QDir(parser.value(home)).absolutePath();
        if (!QDir(dir).exists()) {
            err << "The program folder does not exist: " << dir << Qt::endl;
            return false;
        }
        qputenv("TABULON_HOME", dir.toLocal8Bit());
    }
    session = Session(ProgramFolder());
    for (const QString &assignment : parser.values(option)) {
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq <= 0) {
            err << "Not a key=value setting: " << assignment << Qt::endl;
            return false;
        }
        const QString key = assignment.left(eq).trimmed();
        const SettingKey *setting = FindSettingKey(u"main"_s, key);
        if (!setting) {
            err << "Unknown settings key in section \"main\": " << key << Qt::endl;
            return false;
        }
        if (!SetSettingFromText(*setting, session.settings, assignment.mid(eq + 1))) {
            err << "Not a valid value for " << key << ": " << assignment.mid(eq + 1) << Qt::endl;
            return false;
        }
    }
    return true;
}

} // namespace tabulon::cli
