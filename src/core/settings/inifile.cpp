/*
 * Holds a settings file as a list of sections, each a list of lines that keep their raw text, so
 * writing back reproduces every line that was not changed. fromText splits the text into sections,
 * putting lines before the first header into a headerless preamble that findSection never matches.
 * Lookups go through findSection, which returns the first section of a name, and then take the
 * first matching key in it; the edit methods change the key's value and its raw text together, so
 * toText writes the edited line.
 */
#include "settings/inifile.h"

#include "common/textfile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A comment line is not a key even when it holds '='.
bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}
} // namespace

bool IniFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = IniFile();
        return false;
    }
    *this = fromText(DecodeText(file.readAll()));
    return true;
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    // The lines before the first header; with hasHeader false, findSection never matches it and
    // toText writes no header for it.
    Section preamble;
    preamble.hasHeader = false;
    ini.m_sections.append(preamble);
    for (const QString &line : SplitLines(text)) {
        const QString trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(u']');
        // Text after the ']' is left out of the name but kept in the header line: "[Main] ;x" has
        // the name "Main".
        if (trimmed.startsWith(u'[') && close > 0) {
            Section section;
            section.name = trimmed.mid(1, close - 1).trimmed();
            section.header = line;
            ini.m_sections.append(section);
            continue;
        }
        Line entry;
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 means a line starting with '=' holds no key. The key is trimmed but the value
        // keeps its spacing: " a = b" gives key "a" and value " b".
        if (eq > 0 && !isComment(trimmed))
            entry.key = line.left(eq).trimmed();
        entry.raw = line;
        if (!entry.key.isEmpty())
            entry.value = line.mid(eq + 1);
        ini.m_sections.last().lines.append(entry);
    }
    // Dropped when no line came before the first header.
    if (ini.m_sections.first().lines.isEmpty())
        ini.m_sections.removeFirst();
    return ini;
}

QString IniFile::toText() const
{
    QString out;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            out += (section.header.isEmpty() ? u'[' + section.name + u']' : section.header) + u'\n';
        for (const Line &line : section.lines)
            out += line.raw + u'\n';
    }
    return out;
}

bool IniFile::save(const QString &fileName, QString *error) const
{
    // Always UTF-8 with '\n' line ends, whatever text DecodeText read on load.
    return WriteFileAtomic(fileName, toText().toUtf8(), error);
}

QStringList IniFile::sections() const
{
    QStringList names;
    // A section that appears twice is listed once, under its first spelling.
    for (const Section &section : m_sections)
        if (section.hasHeader && !names.contains(section.name, Qt::CaseInsensitive))
            names.append(section.name);
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    // Only the first section of that name is searched, so keys under a repeated header are not
    // seen.
    if (const Section *s = findSection(section))
        for (const Line &line : s->lines)
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names.append(line.key);
    return names;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Line &line : s->lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                return line.value;
    return std::nullopt;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString clean = value;
    // "\r\n" is replaced first so it becomes one blank, not two: "a\r\nb" gives "a b".
    clean.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    Section *s = findSection(section);
    if (!s) {
        Section added;
        added.name = section;
        m_sections.append(added);
        s = &m_sections.last();
    }
    for (Line &line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.value = clean;
            // Rebuilding the raw line drops its original spacing but keeps the key as spelled in
            // the file.
            line.raw = line.key + u'=' + clean;
            return;
        }
    }
    // New keys go after the section's last key, ahead of the blank lines
    // that usually separate it from the next section.
    qsizetype at = s->lines.size();
    // For lines [a=1, "", ""] this gives at = 1, so the new key goes right after a=1; comment
    // lines stop the walk because their text is not blank.
    while (at > 0 && s->lines.at(at - 1).key.isEmpty() &&
           s->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    Line line;
    line.key = key;
    line.value = clean;
    line.raw = key + u'=' + clean;
    s->lines.insert(at, line);
}

void IniFile::remove(const QString &section, const QString &key)
{
    if (Section *s = findSection(section))
        s->lines.removeIf(
            [&](const Line &line) { return !line.key.isEmpty() && sameName(line.key, key); });
}

void IniFile::removeSection(const QString &section)
{
    // Removes every section of that name; the preamble is never removed.
    m_sections.removeIf([&](const Section &s) { return s.hasHeader && sameName(s.name, section); });
}

void IniFile::clearSection(const QString &section)
{
    // Comment and blank lines stay, so the section keeps its place and its comments.
    if (Section *s = findSection(section))
        s->lines.removeIf([](const Line &line) { return !line.key.isEmpty(); });
}

// Const and non-const twins; both return the first section with a header whose name matches,
// ignoring case.
const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections)
        if (section.hasHeader && sameName(section.name, name))
            return &section;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &section : m_sections)
        if (section.hasHeader && sameName(section.name, name))
            return &section;
    return nullptr;
}

} // namespace tabulon
