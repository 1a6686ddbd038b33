/*
 * Reads, checks, runs and writes the lines of a list script. SplitScriptLine turns a line into
 * fields. CheckScript reports problems without running anything. ScriptRunner::Run splits each
 * line again and hands it to runLine, which checks it once more, writes the list action, option
 * string and source field into the session's settings, and passes a loader to runLoader. runLoader
 * puts the ID list back when the loader stops or fails, then calls the after-load hook. Lines run
 * strictly in order on the shared session, so each line sees the settings and list that earlier
 * lines left. ScriptCommandLine goes the other way and builds a line from the settings.
 */
#include "lists/script.h"

#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "lists/collectionloader.h"
#include "lists/geeklistloader.h"
#include "lists/listaction.h"
#include "lists/searchpages.h"
#include "settings/dialogsection.h"
#include "state/session.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Only the text of the checker's message; the method words that are accepted are decided by
// ListActionCode in methodAction.
const QString kMethods = u"REP, ADD, SUB, AND, MIS, MER"_s;

// The commands that run a loader; LOAD and SAVE are handled apart. The comparison is exact, so
// callers uppercase the word first.
bool isSourceCommand(const QString &word)
{
    static const QStringList words{u"USER"_s, u"LIST"_s, u"FAMI"_s, u"RANK"_s,
                                   u"YEAR"_s, u"MAGE"_s, u"DESI"_s, u"PUBL"_s};
    return words.contains(word);
}

// The list action a method word names; none for any other text (a blank
// around the word included).
std::optional<ListAction> methodAction(const QString &word)
{
    // A code of 0 means no action; any other code is one above the ListAction value, hence the
    // minus one.
    const int code = ListActionCode(word);
    if (code == 0)
        return std::nullopt;
    return static_cast<ListAction>(code - 1);
}

QString field(const QStringList &fields, int index)
{
    // value() gives an empty text for an index past the end, so a short line reads as empty fields
    // instead of going out of range.
    return fields.value(index);
}

// A field written so the strict split gives it back: in double quotes when
// it holds a comma or a double quote.
QString scriptField(const QString &text)
{
    // Example: the text say "x" is written "say ""x""", which SplitScriptLine splits back into say
    // "x".
    if (!text.contains(u',') && !text.contains(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

QStringList SplitScriptLine(const QString &line)
{
    // Every comma ends one field and the line's end ends the last, so a line with k commas gives k
    // + 1 fields and never none; CheckScript and Run rely on this to read the first field.
    // Example: the line "a,""b""" c,d gives the fields a,"b" c and d.
    QStringList fields;
    QString current;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        // Only a quote at the very start of a field opens a quoted part; a quote anywhere else is
        // copied as text by the plain loop below.
        if (i < n && line[i] == u'"') {
            // A quoted field runs to its closing quote; what follows it up
            // to the comma belongs to the field too.
            for (++i; i < n; ++i) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        current += u'"';
                        ++i;
                        continue;
                    }
                    // Steps past the closing quote. A quote that is never closed takes the rest of
                    // the line, commas included, into this field.
                    ++i;
                    break;
                }
                current += line[i];
            }
        }
        // Copies plain text up to the next comma, including any tail after a closing quote.
        while (i < n && line[i] != u',')
            current += line[i++];
        fields.append(current);
        current.clear();
        if (i >= n)
            break;
        ++i; // the comma; a comma at the end gives a last empty field
    }
    return fields;
}

QStringList CheckScript(const QStringList &lines)
{
    QStringList findings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString n = u"Line "_s + QString::number(i + 1) + u") "_s;
        const QStringList fields = SplitScriptLine(lines[i]);
        // first() always exists because the split gives at least one field. The word is uppercased
        // so commands may be written in any case, as Run also allows.
        const QString word = fields.first().toUpper();
        if (isSourceCommand(word)) {
            // A line holding only the command word draws no finding here.
            if (fields.size() > 1 && !methodAction(fields[1]))
                findings.append(n + u"method not allowed, only "_s + kMethods);
            // An empty options field is a valid one: it leaves the boxes as
            // they are when the script runs.
            if (fields.size() > 2 && !fields[2].isEmpty()) {
                const QString options = fields[2];
                // Exactly eight positions are checked. A missing position reads as a null
                // character and is reported, and extra characters are not looked at. Example:
                // "0120" gives findings for options 5 to 8.
                for (int p = 0; p < 8; ++p) {
                    const QChar c = p < options.size() ? options[p] : QChar();
                    if (c != u'0' && c != u'1' && c != u'2')
                        findings.append(n + u"option n° "_s + QString::number(p + 1) +
                                        u" not allowed, only 0,1,2"_s);
                }
            }
        } else if (word == u"LOAD"_s || word == u"SAVE"_s) {
            // A LOAD with no comma at all counts as missing its file name.
            if (field(fields, 1).isEmpty())
                findings.append(n + u"missing filename for "_s + word);
        } else {
            // An empty line reaches this point with an empty word and is reported as unknown
            // command <>.
            findings.append(n + u"unknown command <"_s + word + u'>');
        }
    }
    if (findings.isEmpty())
        findings.append(u"Script OK"_s);
    return findings;
}

ScriptRunner::ScriptRunner(Session &session, RunControl &run, Downloader &downloader)
    : m_session(session), m_run(run), m_downloader(downloader)
{
}

ScriptRun ScriptRunner::Run(const QStringList &lines)
{
    ScriptRun result;
    m_run.setBusy(true);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Shows "Line i/n" and lets events run before each line, so the display updates and Stop
        // can be pressed between lines.
        m_run.setStatus(StatusField::Count2,
                        u"Line "_s + QString::number(i + 1) + u'/' + QString::number(lines.size()));
        m_run.processEvents();
        QStringList fields = SplitScriptLine(lines[i]);
        // Only the command word is uppercased; names, file names and the method keep their case.
        fields[0] = fields[0].toUpper();
        // A line whose loader failed or stopped still counts as run, because runLine returns true
        // once the loader has been started.
        if (runLine(fields, result))
            ++result.commandsRun;
        else
            ++result.linesSkipped;
    }
    m_run.setBusy(false);
    return result;
}

void ScriptRunner::runLoader(const std::function<ListLoadOutcome()> &load, ScriptRun &result)
{
    // A loader that does not finish leaves the list as the line found it.
    const QStringList before = m_session.idList;
    const ListLoadOutcome outcome = load();
    using Status = ListLoadOutcome::Status;
    // Stopped counts as stopped, and any status other than Done counts as failed; the list is put
    // back only for Stopped and Failed.
    if (outcome.status == Status::Stopped)
        ++result.loadsStopped;
    else if (outcome.status != Status::Done)
        ++result.loadsFailed;
    if (outcome.status == Status::Stopped || outcome.status == Status::Failed)
        m_session.idList = before;
    // The hook runs after every loader, whatever the outcome, whenever one has been set.
    if (m_afterLoad)
        m_afterLoad(outcome);
}

// Returns false, with the settings untouched, for a line it cannot run: an unknown command, an
// unknown method, a missing name, or a missing or non-numeric number. Every check comes before the
// first change to the settings.
bool ScriptRunner::runLine(const QStringList &fields, ScriptRun &result)
{
    Settings &s = m_session.settings;
    const QString &word = fields[0];

    if (word == u"LOAD"_s || word == u"SAVE"_s) {
        const QString name = field(fields, 1);
        if (name.isEmpty())
            return false;
        const QString file = s.dataPath(name);
        if (word == u"LOAD"_s) {
            // A file that cannot be read leaves the list as it is.
            bool read = false;
            const QStringList lines = LoadTextFile(file, &read);
            if (read)
                m_session.idList = lines;
        } else {
            QString error;
            // A failed SAVE is recorded and reported, but the line still counts as run.
            if (!SaveTextFile(m_session.idList, file, s.save_unicode, &error)) {
                // A list the script was meant to keep is not silently lost.
                result.saveErrors.append(file);
                m_run.message(u"Can't write "_s + file + u": "_s + error, MessageKind::Error);
            }
        }
        return true;
    }
    if (!isSourceCommand(word))
        return false;
    const std::optional<ListAction> action = methodAction(field(fields, 1));
    if (!action)
        return false;

    // USER, LIST and FAMI take a text in field 3; RANK and YEAR take two numbers; MAGE, DESI and
    // PUBL take one.
    const bool named = word == u"USER"_s || word == u"LIST"_s || word == u"FAMI"_s;
    const bool range = word == u"RANK"_s || word == u"YEAR"_s;
    std::optional<int> first;
    std::optional<int> last;
    PageSort sort;
    if (named) {
        if (field(fields, 3).isEmpty())
            return false;
    } else {
        // Example: RANK,ADD,,101,250,2,d has seven fields, giving first 101, last 250 and sort
        // item 2 from field 5; d matches D in any case, so the order is descending. A missing or
        // non-numeric sort item gives 0, Rank.
        const int needed = range ? 5 : 4;
        if (fields.size() < needed)
            return false;
        first = ParseInteger(fields[3]);
        if (range)
            last = ParseInteger(fields[4]);
        if (!first || (range && !last))
            return false;
        const int sortAt = range ? 5 : 4;
        sort.item = IntegerOr(field(fields, sortAt), 0);
        sort.descending = fields.size() > sortAt + 1 &&
                          fields[sortAt + 1].compare(u"D"_s, Qt::CaseInsensitive) == 0;
    }

    s.action = *action;
    // An empty options field leaves the status boxes as an earlier line or the person set them.
    if (!field(fields, 2).isEmpty())
        s.setOptionString(fields[2]);

    if (named) {
        const QString argument = fields[3];
        if (word == u"USER"_s) {
            s.user = argument;
            runLoader(
                [&] { return CollectionLoader(m_session, m_run, m_downloader).RunLoadUser(); },
                result);
        } else if (word == u"LIST"_s) {
            s.geeklist = argument;
            runLoader(
                [&] { return GeeklistLoader(m_session, m_run, m_downloader).RunLoadGeeklist(); },
                result);
        } else {
            s.family = argument;
            runLoader(
                [&] { return GeeklistLoader(m_session, m_run, m_downloader).RunLoadFamily(); },
                result);
        }
        return true;
    }

    // criteria is fresh for each line, so only what this command sets goes into the search: the
    // years for YEAR, the age for MAGE. Everything else stays left out, and maxPage keeps its
    // default.
    SearchPageLoader pages(m_session, m_run, m_downloader);
    AdvancedCriteria criteria;
    criteria.sort = sort;
    if (word == u"RANK"_s) {
        // The lambdas capture by reference, which holds because runLoader calls them before it
        // returns.
        runLoader([&] { return pages.LoadRankPages(*first, *last, sort); }, result);
    } else if (word == u"YEAR"_s) {
        criteria.firstYear = *first;
        criteria.lastYear = *last;
        runLoader([&] { return pages.LoadAdvancedSearch(criteria); }, result);
    } else if (word == u"MAGE"_s) {
        criteria.age = *first;
        runLoader([&] { return pages.LoadAdvancedSearch(criteria); }, result);
    } else if (word == u"DESI"_s) {
        runLoader([&] { return pages.LoadDesignerPages(*first, sort); }, result);
    } else {
        runLoader([&] { return pages.LoadPublisherPages(*first, sort); }, result);
    }
    return true;
}

QString ScriptCommandLine(const Session &session, ScriptCommand command)
{
    const Settings &s = session.settings;
    // The first field is a placeholder that each command fills in below.
    QStringList fields{QString(), ListActionCaption(KnownListAction(s.action)).toUpper(),
                       s.optionString()};
    // The dialogs' remembered criteria: section, the keys before the sort
    // item.
    struct Criteria
    {
        const char16_t *word;
        const char16_t *section;
        QStringList keys;
    };
    // The table is indexed from ScriptCommand::Rank, so its rows must stay in the enum's order
    // from Rank to Publ.
    static const Criteria criteria[] = {
        {u"RANK", u"rank", {u"start"_s, u"end"_s}},
        {u"YEAR", u"year", {u"start"_s, u"end"_s}},
        {u"MAGE", u"age", {u"min"_s}},
        {u"DESI", u"designer", {u"id"_s}},
        {u"PUBL", u"publisher", {u"id"_s}},
    };
    switch (command) {
    case ScriptCommand::User:
        fields[0] = u"USER"_s;
        fields.append(scriptField(s.user));
        break;
    case ScriptCommand::List:
        fields[0] = u"LIST"_s;
        fields.append(scriptField(s.geeklist));
        break;
    case ScriptCommand::Fami:
        fields[0] = u"FAMI"_s;
        fields.append(scriptField(s.family));
        break;
    default: {
        // Example: Year is enum value 4, Rank is 3, so 4 - 3 = 1 picks the "year" row.
        const Criteria &c = criteria[int(command) - int(ScriptCommand::Rank)];
        const DialogSection section(session.programFolder, QString::fromUtf16(c.section));
        fields[0] = QString::fromUtf16(c.word);
        for (const QString &key : c.keys)
            fields.append(scriptField(section.value(key)));
        // A missing sort item is written as 0, and "D" follows only when the section's desc flag
        // is set, so runLine reads the same sort back. Example: start 2000, end 2010 and no item
        // give YEAR,method,options,2000,2010,0.
        fields.append(scriptField(section.value(u"item"_s, u"0"_s)));
        if (section.boolValue(u"desc"_s))
            fields.append(u"D"_s);
        break;
    }
    }
    return fields.join(u',');
}

} // namespace tabulon
