#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <atomic>
#include <cstring>

namespace tabulon {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *d++ = (u >= 0x80 && u <= 0x9F) ? QChar(kCp1252High[u - 0x80]) : QChar(u);
    }
    return out;
}

char asciiFor(char32_t c)
{
    // Best fit for Latin letters with diacritics and common punctuation.
    QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (QChar d : decomposed)
        if (d.unicode() >= 32 && d.unicode() < 127)
            return char(d.unicode());
    switch (c) {
    case U'ß':
        return 's';
    case U'Æ':
        return 'A';
    case U'æ':
        return 'a';
    case U'Ø':
        return 'O';
    case U'ø':
        return 'o';
    case U'Đ':
        return 'D';
    case U'đ':
        return 'd';
    case U'Ł':
        return 'L';
    case U'ł':
        return 'l';
    case U'Œ':
        return 'O';
    case U'œ':
        return 'o';
    case U'‘':
    case U'’':
    case U'‚':
        return '\'';
    case U'“':
    case U'”':
    case U'„':
    case U'«':
    case U'»':
        return '"';
    case U'–':
    case U'—':
        return '-';
    case U'\u00A0':
        return ' ';
    default:
        return '?';
    }
}
} // namespace

QString DecodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(view.toByteArray());
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

TextFileLines::TextFileLines(const QString &fileName) : m_file(std::make_unique<QFile>(fileName))
{
    if (!m_file->open(QIODevice::ReadOnly))
        return;
    m_open = true;
    const qint64 size = m_file->size();
    if (uchar *mapped = size > 0 ? m_file->map(0, size) : nullptr) {
        m_bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), qsizetype(size));
    } else {
        m_read = m_file->readAll(); // a pipe or a file that cannot be mapped
        m_bytes = m_read;
    }
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    // The file is UTF-8 only when all of it is; a look over it in pieces
    // that end at line ends (a line end is never inside a character), through
    // one buffer, decides before the first line is read.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString buffer;
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = m_pos; at < m_bytes.size() && !utf8.hasError();) {
        qsizetype end = qMin(m_bytes.size(), at + kPiece);
        if (end < m_bytes.size()) {
            const qsizetype lineEnd = m_bytes.sliced(at, end - at).lastIndexOf('\n');
            end = lineEnd >= 0 ? at + lineEnd + 1 : m_bytes.indexOf('\n', end);
            if (end < 0)
                end = m_bytes.size();
        }
        const QByteArrayView piece = m_bytes.sliced(at, end - at);
        if (buffer.size() < piece.size())
            buffer.resize(piece.size());
        utf8.appendToBuffer(buffer.data(), piece);
        at = end;
    }
    m_utf8 = !utf8.hasError();
}

qsizetype TextFileLines::lineCountEstimate() const
{
    qsizetype count = 1;
    const char *at = m_bytes.data();
    const char *const end = at + m_bytes.size();
    while (at < end) {
        const void *feed = std::memchr(at, '\n', size_t(end - at));
        if (!feed)
            break;
        ++count;
        at = static_cast<const char *>(feed) + 1;
    }
    return count;
}

TextFileLines::~TextFileLines() = default;

bool TextFileLines::next()
{
    const qsizetype n = m_bytes.size();
    if (m_pos >= n)
        return false;
    qsizetype end = m_pos;
    while (end < n && m_bytes[end] != '\r' && m_bytes[end] != '\n')
        ++end;
    const QByteArrayView bytes = m_bytes.sliced(m_pos, end - m_pos);
    if (end < n && m_bytes[end] == '\r' && end + 1 < n && m_bytes[end + 1] == '\n')
        ++end;
    m_pos = qMin(end + 1, n);
    if (m_utf8) {
        m_line.resize(bytes.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *out = utf8.appendToBuffer(m_line.data(), bytes);
        m_line.resize(out - m_line.constData());
    } else {
        m_line = decodeCp1252(bytes.toByteArray());
    }
    return true;
}

QStringList LoadTextFile(const QString &fileName, bool *ok)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    return SplitLines(DecodeText(f.readAll()));
}

namespace {

QByteArray toAsciiByCodePoints(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    for (uint c : codes)
        out += c < 128 ? char(c) : asciiFor(char32_t(c));
    return out;
}

// asciiFor of a character outside the surrogates, worked out once per
// character: the decomposition it takes costs far more than a lookup, and
// the same few accented letters come back on every line. Any thread may
// fill in a character; they all write the same value.
char knownAsciiFor(char16_t c)
{
    static std::atomic<char> known[0x10000]; // 0: not worked out yet
    char ascii = known[c].load(std::memory_order_relaxed);
    if (ascii == 0) {
        ascii = asciiFor(char32_t(c));
        known[c].store(ascii, std::memory_order_relaxed);
    }
    return ascii;
}

} // namespace

void AppendAscii(QByteArray &out, QStringView text)
{
    const qsizetype from = out.size();
    out.resize(from + text.size());
    char *to = out.data() + from;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *to++ = char(c);
        } else if (!QChar::isSurrogate(c)) {
            *to++ = knownAsciiFor(c);
        } else {
            // Pairs and broken halves go by code points, as a whole.
            out.resize(from);
            out += toAsciiByCodePoints(text);
            return;
        }
    }
}

void AppendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype from = out.size();
    out.resize(from + 3 * text.size()); // a pair takes 4 bytes for 2 units
    char *const start = out.data();
    auto *to = reinterpret_cast<uchar *>(start + from);
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *to++ = uchar(c);
        } else if (c < 0x800) {
            *to++ = uchar(0xC0 | (c >> 6));
            *to++ = uchar(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *to++ = uchar(0xE0 | (c >> 12));
            *to++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *to++ = uchar(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *to++ = uchar(0xF0 | (u >> 18));
            *to++ = uchar(0x80 | ((u >> 12) & 0x3F));
            *to++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *to++ = uchar(0x80 | (u & 0x3F));
        } else {
            // Half a pair: what becomes of it is left to Qt's encoder.
            out.resize(from);
            out += text.toUtf8();
            return;
        }
    }
    out.resize(reinterpret_cast<char *>(to) - start);
}

QByteArray ToAscii(const QString &text)
{
    QByteArray out;
    AppendAscii(out, text);
    return out;
}

QByteArray ToCodePage(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            // The five unassigned bytes map to themselves in the table: a
            // C1 control character is not worth keeping.
            if (kCp1252High[i] == c && c > 0xFF) {
                byte = char(0x80 + i);
                break;
            }
        }
        out += byte;
    }
    return out;
}

QByteArray EncodeLinesCodePage(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += ToCodePage(line);
        out += "\r\n";
    }
    return out;
}

QByteArray EncodeLines(const QStringList &lines, bool unicode)
{
    // Room for the usual case, text that is mostly ASCII, so that a result
    // file of many megabytes is not copied again each time it outgrows
    // its buffer.
    qsizetype size = 3;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray out;
    out.reserve(size);
    if (unicode)
        out += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        AppendEncoded(out, line, unicode);
        out += "\r\n";
    }
    return out;
}

bool SaveTextFile(const QStringList &lines, const QString &fileName, bool unicode, QString *error)
{
    PendingTextFile file(fileName);
    if (file.write(lines, unicode) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

PendingTextFile::PendingTextFile(const QString &fileName)
    : m_file(std::make_unique<QSaveFile>(fileName))
{
}

PendingTextFile::~PendingTextFile() = default;

bool PendingTextFile::write(const QStringList &lines, bool unicode)
{
    // The bytes of EncodeLines, written a part at a time: a result file of
    // many megabytes need not exist a second time in memory.
    QDir().mkpath(QFileInfo(m_file->fileName()).absolutePath());
    if (!m_file->open(QIODevice::WriteOnly))
        return false;
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray out;
    out.reserve(kChunk + 64 * 1024);
    if (unicode)
        out += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        AppendEncoded(out, line, unicode);
        out += "\r\n";
        if (out.size() >= kChunk) {
            if (m_file->write(out) != out.size())
                return false;
            out.resize(0);
        }
    }
    return m_file->write(out) == out.size();
}

bool PendingTextFile::commit()
{
    return m_file->isOpen() && m_file->commit();
}

QString PendingTextFile::errorString() const
{
    return m_file->errorString();
}

bool WriteFileAtomic(const QString &fileName, const QByteArray &data, QString *error)
{
    const QFileInfo info(fileName);
    QDir().mkpath(info.absolutePath());
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tabulon
