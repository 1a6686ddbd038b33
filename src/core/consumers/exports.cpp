/*
 * Exports the games of the result file in three forms: a user template expanded once per game, a
 * catalogue with Italian labels, and a spreadsheet. Each Run* function takes the same path:
 * resultFileOrTell finds the result file, then an output is chosen (given, or a default beside the
 * template or result), then ExportOutputRefusal is checked, and only then are lines built and
 * written. The spreadsheet goes through TDM::LoadExcel, whose table (tbExcel) and ExcelLoaded flag
 * stay in the TDM for later exports. Stop is checked through RunControl while working, and a
 * stopped export writes nothing.
 */
#include "consumers/exports.h"

#include "common/commatext.h"
#include "common/dates.h"
#include "common/entities.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/spreadsheet.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "consumers/filterexpr.h"
#include "consumers/picker.h"
#include "consumers/tableload.h"
#include "consumers/tdm.h"
#include "settings/settingsfile.h"
#include "state/history.h"
#include "state/session.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// True for an empty path and for a path that names a folder or nothing at all.
bool resultMissing(const QString &file)
{
    return file.isEmpty() || !QFileInfo(file).isFile();
}

// The file of the result setting, or empty with "Result file not found" told.
QString resultFileOrTell(const Session &session, RunControl &run)
{
    const QString file = session.settings.dataPath(session.settings.result);
    if (resultMissing(file)) {
        run.message(u"Result file not found"_s);
        return QString();
    }
    return file;
}

// The encoding follows the save_unicode setting. On failure the message carries the output path
// and the writer's reason, and false is returned.
bool saveOrTell(const QStringList &lines, const QString &file, const Session &session,
                RunControl &run)
{
    QString error;
    if (SaveTextFile(lines, file, session.settings.save_unicode, &error))
        return true;
    run.message(u"The export could not be written to "_s + file + u": "_s + error,
                MessageKind::Error);
    return false;
}

// A path as two names of one file compare equal: a link as the file it
// leads to, a file yet to be made in its folder's real place.
QString comparablePath(const QString &path)
{
    // An existing path resolves through links to its canonical form. A new file is joined to its
    // folder's canonical path, and when the folder is missing too the cleaned absolute path is
    // used, so "a/../a/x.txt" becomes ".../a/x.txt".
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + u'/' +
           info.fileName();
}

// One template line for one game: "§" first, then the value markers from
// left to right.
QString expandLine(const QString &line, const QString &number, const QStringList &values)
{
    QString text = line;
    text.replace(u'§', number);
    // Markers are read from the template text only and values are appended to a separate string,
    // so a "{{" inside a value is never expanded. For example, "a{{1}}b{{9}}" with values x,y
    // gives "ayb".
    if (!text.contains(u"{{"))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u"{{", at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u"}}", open + 2);
        // An unclosed "{{" ends the scan, and the rest is copied as written.
        if (close < 0)
            break;
        out += QStringView(text).mid(at, open - at);
        const std::optional<int> n =
            ParseInteger(QStringView(text).mid(open + 2, close - open - 2));
        // A marker that is not an integer, or is out of range, is dropped without putting anything
        // in its place.
        if (n && *n >= 0 && *n < values.size())
            out += values.at(*n);
        at = close + 2;
    }
    out += QStringView(text).mid(at);
    return out;
}

// A value as a text cell: escapes and entities decoded. Most values hold
// neither, and are taken as they are without a copy.
QString excelText(const QString &value)
{
    // The escape step runs only when a backslash is present, and entity decoding runs only when
    // "&" or "_" could start something to decode.
    const QString text = value.contains(u'\\') ? UnescapeCodes(value) : value;
    if (!text.contains(u'&') && !text.contains(u'_'))
        return text;
    return DecodeForTable(text, false);
}

} // namespace

// --- template exports ------------------------------------------------------------------

QList<ExportTemplate> FindExportTemplates(const QString &programFolder)
{
    QStringList files;
    ListFiles(programFolder, u"exp*.txt"_s, files);
    QList<ExportTemplate> out;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        // The name is cut by 3 characters in front ("exp") and 7 in all, so "expHTML.txt" gives
        // the caption "HTML".
        out.append({path, name.mid(3, name.size() - 7)});
    }
    return out;
}

QString TemplateExportFile(const QString &templatePath, const QString &folder)
{
    // Matched as the folder's templates are found, ignoring case.
    const QString name = QFileInfo(templatePath).fileName();
    // "exp.txt" has exactly 7 characters and is refused, so NAME is never empty. The case of NAME
    // is kept: "EXPhtml.TXT" writes "html.TXT".
    if (name.size() <= 7 || !name.startsWith(u"exp"_s, Qt::CaseInsensitive) ||
        !name.endsWith(u".txt"_s, Qt::CaseInsensitive))
        return QString();
    // An empty folder gives a bare, relative file name.
    const QString base = folder.endsWith(u'/') || folder.isEmpty() ? folder : folder + u'/';
    return base + name.mid(3);
}

QString ExportOutputRefusal(const Session &session, const QString &output,
                            const QString &templatePath)
{
    // The target is resolved once, and every candidate is resolved the same way before comparing.
    // Empty candidates, such as unset settings, never match.
    const QString target = comparablePath(output);
    const auto refused = [&output](const QString &what) -> QString {
        return u"The export was not written: <"_s + output + u"> is "_s + what +
               u", which an export never replaces. Name another output file."_s;
    };
    const auto same = [&target](const QString &file) {
        return !file.isEmpty() && comparablePath(file) == target;
    };
    if (same(templatePath))
        return refused(u"the template itself"_s);

    const Settings &settings = session.settings;
    const QString &folder = session.programFolder;
    const auto setting = [&settings](const QString &value) {
        return value.isEmpty() ? QString() : settings.dataPath(value);
    };
    // The program folder's own files, some named by the layers above this
    // one: the guild, the users' data and the "What to buy" pool.
    const std::pair<QString, QString> files[] = {
        {setting(settings.result), u"the result file"_s},
        {setting(settings.result2), u"the alternate result file"_s},
        {setting(settings.change), u"the changes file"_s},
        {setting(settings.modify), u"the modify rules"_s},
        {setting(settings.printtemplate), u"the print template"_s},
        {setting(settings.cartomatscript), u"the Cartomat script"_s},
        {folder + u"gamelist.txt"_s, u"the ID list"_s},
        {GameFilter_Name(folder), u"the filter file"_s},
        {SettingsFileName(folder), u"the settings file"_s},
        {PickerSettingsFile(folder), u"the game picker's settings"_s},
        {folder + u"guild.txt"_s, u"the guild's member list"_s},
        {folder + u"userdata.csv"_s, u"the users' data"_s},
        {folder + u"whattobuy.txt"_s, u"the \"What to buy\" pool"_s},
        {folder + HistoryFileName(HistoryList::Users), u"a history list"_s},
        {folder + HistoryFileName(HistoryList::Geeklists), u"a history list"_s},
        {folder + HistoryFileName(HistoryList::Families), u"a history list"_s},
        {folder + HistoryFileName(HistoryList::Scripts), u"a history list"_s},
        {folder + HistoryFileName(HistoryList::Templates), u"a history list"_s},
    };
    for (const auto &[file, what] : files) {
        if (same(file))
            return refused(what);
    }
    // Files the program finds by their names in its folder.
    if (!folder.isEmpty() && QFileInfo(target).absolutePath() ==
                                 QFileInfo(comparablePath(folder + u'x')).absolutePath()) {
        const QString name = QFileInfo(target).fileName();
        const std::pair<const char16_t *, QString> kinds[] = {
            {u"exp*.txt", u"an export template"_s},
            {u"report*.txt", u"a print template"_s},
            {u"vivudiv*.txt", u"a Cartomat script"_s},
            {u"*.ini", u"a settings file"_s},
        };
        for (const auto &[pattern, what] : kinds) {
            // The wildcard pattern must match the whole name, without regard to case, so
            // "EXPfoo.TXT" and "Settings.INI" are refused too.
            const QRegularExpression rule(
                QRegularExpression::wildcardToRegularExpression(QString::fromUtf16(pattern)),
                QRegularExpression::CaseInsensitiveOption);
            if (rule.match(name).hasMatch())
                return refused(what);
        }
    }
    return QString();
}

namespace {

// The template's lines for game i of the result.
void appendGame(QStringList &out, const QStringList &templateLines, qsizetype i,
                const QString &resultLine)
{
    // Each result line is split into its values once, and those values are reused for every
    // template line.
    const QStringList values = SplitCommaText(resultLine);
    const QString number = QString::number(i);
    for (const QString &line : templateLines)
        out.append(expandLine(line, number, values));
}

} // namespace

QStringList ApplyExportTemplate(const QStringList &templateLines, const QStringList &resultLines)
{
    QStringList out;
    if (resultLines.size() > 1)
        out.reserve(templateLines.size() * (resultLines.size() - 1));
    for (qsizetype i = 1; i < resultLines.size(); ++i)
        appendGame(out, templateLines, i, resultLines.at(i));
    return out;
}

ExportOutcome RunTemplateExport(Session &session, RunControl &run, const QString &templatePath,
                                const QString &outputFile)
{
    ExportOutcome outcome;
    const QString resultFile = resultFileOrTell(session, run);
    if (resultFile.isEmpty())
        return outcome;
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
        run.message(u"Template file <"_s + templatePath + u"> not found"_s);
        return outcome;
    }
    const QStringList templ = LoadTextFile(templatePath);
    const QStringList result = LoadTextFile(resultFile);
    // The whole template is written once per game: refuse what would not fit
    // in memory instead of running out of it.
    qint64 templateChars = 0;
    for (const QString &line : templ)
        templateChars += line.size() + 2;
    const qint64 games = std::max<qint64>(0, result.size() - 1);
    // This check comes before any output name is chosen, so a refused template touches no file.
    if (templateChars * games > kMaxExportChars) {
        run.message(u"Template file <"_s + templatePath + u"> is too large: "_s +
                        QString::number(templateChars) + u" characters for "_s +
                        QString::number(games) + u" games would exceed "_s +
                        QString::number(kMaxExportChars / (1024 * 1024)) + u" million characters"_s,
                    MessageKind::Error);
        return outcome;
    }
    const QString file =
        outputFile.isEmpty() ? TemplateExportFile(templatePath, session.programFolder) : outputFile;
    if (file.isEmpty()) {
        run.message(u"The template <"_s + templatePath +
                        u"> has no output name of its own: only a template named expNAME.txt "
                        "writes NAME.txt. Name the output file (--output FILE on the command "
                        "line)."_s,
                    MessageKind::Error);
        return outcome;
    }
    // Every check runs before the loop, so a refused output is never opened.
    if (const QString refusal = ExportOutputRefusal(session, file, templatePath);
        !refusal.isEmpty()) {
        run.message(refusal, MessageKind::Error);
        return outcome;
    }

    // A game at a time, so that Stop is heard in a long export.
    run.setStatus(StatusField::Current, u"Exporting "_s + QFileInfo(templatePath).fileName());
    QStringList lines;
    // This size is bounded by the character check above.
    lines.reserve(templ.size() * games);
    TableLoadProgress progress(&run, int(games));
    int shownPercent = -1;
    for (qsizetype i = 1; i <= games; ++i) {
        // The status is set only when the whole percent changes, at most 101 times. The loop does
        // not run when games is 0, so the division never sees zero.
        if (const int percent = int(i * 100 / games); percent != shownPercent) {
            shownPercent = percent;
            run.setStatus(StatusField::Perc, QString::number(percent) + u'%');
        }
        // Returning here drops the lines built so far and leaves the existing output file
        // unchanged.
        if (!progress.step(int(i))) {
            outcome.stopped = true;
            run.setStatus(StatusField::Perc, QString());
            return outcome;
        }
        appendGame(lines, templ, i, result.at(i));
    }
    run.setStatus(StatusField::Perc, QString());
    outcome.file = file;
    outcome.ok = saveOrTell(lines, file, session, run);
    // The lines are kept even when saving failed.
    outcome.lines = std::move(lines);
    return outcome;
}

// --- the catalogue with Italian labels -------------------------------------------------

QStringList DezuLines(const QStringList &resultLines)
{
    QStringList out;
    for (qsizetype i = 1; i < resultLines.size(); ++i) {
        const QStringList item = SplitCommaText(resultLines.at(i));
        // value() gives an empty string for a missing field, so a short line yields empty labels
        // and no error.
        const auto at = [&item](int k) { return item.value(k); };
        out.append(QString::number(i) + u") "_s + at(1));
        out.append(u"anno: "_s + at(5));
        out.append(u"autor"_s + CommaChoice(at(2), u"e"_s, u"i"_s) + u": "_s + at(2));
        out.append(u"editor"_s + CommaChoice(at(3), u"e"_s, u"i"_s) + u": "_s + at(3));
        // Equal fields 6 and 7 show once ("3"); otherwise they are joined, so "2" and "4" give
        // "2-4".
        const QString players = at(6) == at(7) ? at(6) : at(6) + u'-' + at(7);
        out.append(u"giocatori: "_s + players);
        // A field 15 of "0" reads "nessuno"; any other value gets "°", as in "12°".
        const QString rank = at(15) != u"0"_s ? at(15) + u"°"_s : u"nessuno"_s;
        out.append(u"BGG rank: "_s + rank + u" (media "_s + PointToComma(at(13)) + u" - "_s +
                   at(12) + u" voti)"_s);
        out.append(QString());
    }
    return out;
}

ExportOutcome RunDezuExport(Session &session, RunControl &run, const QString &outputFile)
{
    ExportOutcome outcome;
    const QString resultFile = resultFileOrTell(session, run);
    if (resultFile.isEmpty())
        return outcome;
    const QFileInfo info(resultFile);
    const QString file =
        outputFile.isEmpty() ? info.absolutePath() + u"/DEZU"_s + info.fileName() : outputFile;
    if (const QString refusal = ExportOutputRefusal(session, file); !refusal.isEmpty()) {
        run.message(refusal, MessageKind::Error);
        return outcome;
    }
    outcome.lines = DezuLines(LoadTextFile(resultFile));
    outcome.file = file;
    outcome.ok = saveOrTell(outcome.lines, outcome.file, session, run);
    return outcome;
}

// --- the spreadsheet ------------------------------------------------------------------------

bool ExcelKeepsText(const QString &header)
{
    static const QStringList kLists = {u"reimplement"_s, u"reimplemented"_s, u"contains"_s,
                                       u"iscontained"_s, u"expansions"_s,    u"accessories"_s};
    // Exact match, so case matters.
    return kLists.contains(header);
}

bool TDM::LoadExcel(const QString &sResult)
{
    const QStringList lines = LoadTextFile(sResult);
    // A file without games still marks the table as loaded. Because the table is left inactive,
    // RunExcelExport will load again next time.
    if (lines.size() < 2) {
        tbExcel.clear();
        ExcelLoaded = true;
        return false;
    }
    const QStringList header = SplitCommaText(lines.first());
    QList<DataTable::Column> columns;
    QList<bool> keepsText;
    for (const QString &name : header) {
        columns.append({name, DataTable::ColumnType::Any});
        keepsText.append(ExcelKeepsText(name));
    }
    DataTable::Builder builder(columns);
    builder.reserveRows(int(lines.size()) - 1);
    const int last = int(lines.size()) - 1;
    TableLoadProgress progress(ProgressBar, last);
    for (int i = 1; i <= last; ++i) {
        // On Stop the table is cleared but ExcelLoaded is left as it was.
        if (!progress.step(i)) {
            tbExcel.clear();
            return false;
        }
        const int row = builder.appendRow();
        const QStringList values = SplitCommaText(lines.at(i));
        // Values beyond the header are dropped, and missing ones leave their cells unset.
        const qsizetype used = qMin(values.size(), header.size());
        for (qsizetype k = 0; k < used; ++k) {
            const QString &value = values.at(k);
            if (value.isEmpty())
                continue;
            // A value that looks numeric but fails PointNumber falls through and is stored as
            // text.
            if (!keepsText.at(k) && AllNumberChars(value)) {
                if (const std::optional<double> number = PointNumber(value)) {
                    builder.setCell(row, int(k), *number);
                    continue;
                }
            }
            builder.setCell(row, int(k), excelText(value));
        }
    }
    tbExcel.assign(std::move(builder));
    ExcelLoaded = true;
    return tbExcel.isActive();
}

QString ExcelTarget(const Session &session)
{
    const QString result = session.settings.dataPath(session.settings.result);
    return result.isEmpty() ? QString() : RemoveExtension(result) + u".xlsx"_s;
}

ExportOutcome RunExcelExport(Session &session, TDM &dm, RunControl &run, const QString &outputFile)
{
    ExportOutcome outcome;
    const QString resultFile = resultFileOrTell(session, run);
    if (resultFile.isEmpty())
        return outcome;
    const QString file = outputFile.isEmpty() ? ExcelTarget(session) : outputFile;
    if (const QString refusal = ExportOutputRefusal(session, file); !refusal.isEmpty()) {
        run.message(refusal, MessageKind::Error);
        return outcome;
    }
    // LoadExcel reports its progress, and hears Stop, through this run control.
    dm.ProgressBar = &run;
    const bool wasInProgress = run.inProgress();
    // The cached table is reused only when it was loaded and holds data.
    if (!dm.ExcelLoaded || !dm.tbExcel.isActive()) {
        run.setStatus(StatusField::Current, u"Reading the result file"_s);
        const bool active = dm.LoadExcel(resultFile);
        // LoadExcel returns false both on Stop and on error. A run that was in progress and is no
        // longer tells the two apart, and a Stop ends quietly.
        if (wasInProgress && !run.inProgress()) {
            outcome.stopped = true; // nothing written, nothing told
            return outcome;
        }
        if (!active) {
            run.message(u"An error occurred loading game data"_s);
            return outcome;
        }
    }
    const DataTable &table = dm.tbExcel;
    QList<QVariantList> rows;
    rows.reserve(table.rowCount());
    // The table is copied cell by cell into plain rows, the form WriteSpreadsheet takes.
    for (int r = 0; r < table.rowCount(); ++r) {
        QVariantList row;
        row.reserve(table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c)
            row.append(table.value(r, c));
        rows.append(row);
    }
    // The last chance to stop: once begun, the file is written whole.
    run.processEvents();
    // The same Stop test as after loading, made after the pending events have been handled.
    if (wasInProgress && !run.inProgress()) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.file = file;
    run.setStatus(StatusField::Current, u"Writing the spreadsheet"_s);
    outcome.ok = WriteSpreadsheet(run, table.columnNames(), rows, outcome.file, u"Games"_s);
    run.setStatus(StatusField::Current, QString());
    if (!outcome.ok)
        run.message(u"The spreadsheet could not be written to "_s + outcome.file,
                    MessageKind::Error);
    return outcome;
}

} // namespace tabulon
