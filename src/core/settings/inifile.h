#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tabulon {

// A settings file as a document: sections of "key=value" lines. Reading keeps
// every line (comments, blank lines, keys nobody here knows) so that writing
// the document back changes only what was set or removed. Section and key
// names are matched ignoring case; a duplicate key or section counts once,
// by its first occurrence.
class IniFile
{
public:
    IniFile() = default;

    // Reads the file; a missing or unreadable file gives an empty document
    // and false.
    bool load(const QString &fileName);
    static IniFile fromText(const QString &text);
    QString toText() const;
    // Writes the document atomically as UTF-8.
    bool save(const QString &fileName, QString *error = nullptr) const;

    QStringList sections() const;
    bool hasSection(const QString &section) const;
    // The keys of the section in file order.
    QStringList keys(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;
    // The text after the equals sign, as written; none when the key is absent.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;

    // Replaces the value in place, or appends the key to its section (the
    // section is appended when new). Line breaks in the value become blanks:
    // a value must never open a line of its own.
    void setValue(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    void removeSection(const QString &section);
    // Removes every key of the section, keeping its place in the file and
    // its comment lines.
    void clearSection(const QString &section);

private:
    struct Line
    {
        QString key; // empty for a line that holds no key
        QString value;
        QString raw; // the line as written out
    };
    struct Section
    {
        QString name;
        QString header; // the header line as read; empty for the lines before any section
        bool hasHeader = true;
        QList<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);

    QList<Section> m_sections;
};

} // namespace tabulon
