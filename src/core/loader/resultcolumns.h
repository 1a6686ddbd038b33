#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tabulon {

class GameExtractor;
struct Settings;

// The values of one result line, joined by commas as they are written: a
// game line has well over a hundred of them.
class ResultLine
{
public:
    ResultLine() { m_text.reserve(2048); }
    ResultLine &operator<<(const QString &value)
    {
        if (m_count++ > 0)
            m_text += u',';
        m_text += value;
        return *this;
    }
    int count() const { return m_count; }
    // The line without spare room: it is kept for the whole run.
    QString take()
    {
        m_text.squeeze();
        return std::move(m_text);
    }

private:
    QString m_text;
    int m_count = 0;
};

// One column of the result file: its field names, when the options put it in
// the result, and how a game's values are written. The header and every game
// line are made from one table of these, so a column is declared once. Most
// columns are one field; a group (the twenty player marks, the votes) writes
// one value per name.
struct ResultColumn
{
    using Enabled = bool (*)(const Settings &settings);
    using Names = QStringList (*)(const Settings &settings);
    using Write = void (*)(const GameExtractor &game, ResultLine &line);

    QStringList names;
    Write write = nullptr;
    Enabled enabled = nullptr; // none: always in the result
    // The names for the options in force, for a group whose size depends on
    // them; replaces names.
    Names namesFor = nullptr;

    bool isEnabled(const Settings &settings) const { return !enabled || enabled(settings); }
    QStringList fieldNames(const Settings &settings) const
    {
        return namesFor ? namesFor(settings) : names;
    }
};
using ResultColumns = QList<ResultColumn>;

// The columns of the result file, in line order. "count" is not among them:
// duplicate counting appends it to the header and to every line after the
// run, so the lines that the loader assembles and the filter evaluates never
// hold it.
const ResultColumns &StandardResultColumns();

// The names of the result fields for the options in force, in order.
QStringList ResultFieldNames(const Settings &settings,
                             const ResultColumns &columns = StandardResultColumns());
// The header line: the field names joined by "," alone.
QString ResultHeader(const Settings &settings);

} // namespace tabulon
