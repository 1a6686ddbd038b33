#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QFile;
class QSaveFile;

namespace tabulon {

// Decodes bytes as UTF-8 (a byte-order mark is skipped); when they are not
// valid UTF-8 the whole text is decoded as Windows-1252 instead.
QString DecodeText(const QByteArray &bytes);
// Splits decoded text into lines at CR LF, CR or LF; a final line end does
// not add an empty line.
QStringList SplitLines(const QString &text);

// Reads a text file's lines by the rules above one at a time, each decoded
// into a buffer that is reused: a large file is never held as text in full.
//
//     TextFileLines lines(fileName);
//     while (lines.next())
//         use(lines.line());
//
// line() stays valid until the next call.
class TextFileLines
{
public:
    explicit TextFileLines(const QString &fileName);
    ~TextFileLines();
    TextFileLines(const TextFileLines &) = delete;
    TextFileLines &operator=(const TextFileLines &) = delete;
    // Whether the file could be read (a missing one has no lines).
    bool isOpen() const { return m_open; }
    bool next();
    QStringView line() const { return m_line; }
    // How many lines the file has, near enough for a progress bar and room
    // to reserve: its line feeds and one (a lone CR ends a line too).
    qsizetype lineCountEstimate() const;
    // How far the reading is, in bytes of the file.
    qsizetype bytesRead() const { return m_pos; }
    qsizetype byteSize() const { return m_bytes.size(); }

private:
    std::unique_ptr<QFile> m_file;
    QByteArray m_read; // the file's bytes when it cannot be mapped
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_open = false;
    bool m_utf8 = true;
    QString m_line;
};

// Reads a text file into lines by the rule above; a missing or unreadable
// file gives an empty list (ok, when given, tells whether it was read).
QStringList LoadTextFile(const QString &fileName, bool *ok = nullptr);

// Seven-bit ASCII with best-fit transliteration: accented Latin letters
// become their base letters, other characters "?".
QByteArray ToAscii(const QString &text);
// The same bytes as ToAscii and QString::toUtf8, appended to out without a
// copy of their own.
void AppendAscii(QByteArray &out, QStringView text);
void AppendUtf8(QByteArray &out, QStringView text);
// The text in a file's encoding: UTF-8 when unicode, else seven-bit ASCII.
inline void AppendEncoded(QByteArray &out, QStringView text, bool unicode)
{
    if (unicode)
        AppendUtf8(out, text);
    else
        AppendAscii(out, text);
}
// The bytes of the lines as written: CR LF after every line; unicode gives
// UTF-8 with a byte-order mark, otherwise seven-bit ASCII.
QByteArray EncodeLines(const QStringList &lines, bool unicode);
// The text in the system code page of the files other programs read as
// Windows text: Windows-1252, characters it lacks as "?".
QByteArray ToCodePage(const QString &text);
// CR LF after every line, in that code page.
QByteArray EncodeLinesCodePage(const QStringList &lines);
// Writes the lines atomically by the rule above; false when the file could
// not be written (the old file, if any, is then unchanged).
bool SaveTextFile(const QStringList &lines, const QString &fileName, bool unicode,
                  QString *error = nullptr);

// SaveTextFile in two steps, for a file that is to replace the old one only
// once other files are written: write() puts the lines in a new file beside
// the old one, which stays; commit() then puts the new file in its place.
// Dropped without a commit, the new file goes and the old one stays.
class PendingTextFile
{
public:
    explicit PendingTextFile(const QString &fileName);
    ~PendingTextFile();
    PendingTextFile(const PendingTextFile &) = delete;
    PendingTextFile &operator=(const PendingTextFile &) = delete;
    bool write(const QStringList &lines, bool unicode);
    bool commit();
    // Why the last write or commit failed.
    QString errorString() const;

private:
    std::unique_ptr<QSaveFile> m_file;
};

// Writes bytes to a file atomically: the old file stays until the new one is
// complete. Creates missing parent folders.
bool WriteFileAtomic(const QString &fileName, const QByteArray &data, QString *error = nullptr);

} // namespace tabulon
