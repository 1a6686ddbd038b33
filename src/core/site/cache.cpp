#include "site/cache.h"

#include "common/entities.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "settings/settings.h"
#include "site/curl.h"
#include "site/downloader.h"
#include "site/transfer.h"
#include "site/unavailable.h"
#include "site/xmldocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace tabulon {

namespace {

constexpr double kMsecsPerDay = 86400000.0;

// Blanks here are every character up to the space, as in the site's
// answers (tabs, line ends).
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// The first lines of a file without reading all of it: collections can be
// megabytes long and the waiting loop tests every answer. Reading stops once
// the bytes hold enough line ends for `wanted` complete lines even when every
// line ends in CR LF; line ends are the same bytes in every encoding read.
QStringList leadingLines(const QString &file, int wanted, bool *ok)
{
    QFile f(file);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QByteArray head;
    qsizetype lineEnds = 0;
    while (lineEnds <= 2 * wanted) {
        const QByteArray chunk = f.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        lineEnds += chunk.count('\n') + chunk.count('\r');
        head += chunk;
    }
    return SplitLines(DecodeText(head));
}

bool inflateInto(const QString &source, const QString &target)
{
    // A stream that inflates beyond this is not a document of the site; the
    // download engines hold answers to the same bound.
    const qint64 kMaxOutput = TransferLimits().maxBodyBytes;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return false;
    QByteArray outBuf(64 * 1024, Qt::Uninitialized);
    qint64 written = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        QByteArray inBuf = in.read(64 * 1024);
        if (inBuf.isEmpty())
            break; // truncated stream
        zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
        zs.avail_in = uInt(inBuf.size());
        // Drain the output before asking for more input.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
            zs.avail_out = uInt(outBuf.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_BUF_ERROR) {
                rc = Z_OK; // wants more input
            } else if (rc != Z_OK && rc != Z_STREAM_END) {
                inflateEnd(&zs);
                return false;
            }
            const qint64 produced = outBuf.size() - zs.avail_out;
            written += produced;
            if (written > kMaxOutput || out.write(outBuf.constData(), produced) != produced) {
                inflateEnd(&zs);
                return false;
            }
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && out.commit();
}

} // namespace

bool IsCacheFileFresh(const QString &file, const Settings &s, const QDateTime &now)
{
    if (!s.overxml)
        return true;
    if (s.reload <= 0)
        return false;
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    return IsCacheTimeFresh(info.lastModified(), s, now);
}

bool IsCacheTimeFresh(const QDateTime &modified, const Settings &s, const QDateTime &now)
{
    if (!s.overxml)
        return true;
    if (s.reload <= 0 || !modified.isValid())
        return false;
    QDateTime midnight = now;
    midnight.setTime(QTime(0, 0));
    return modified.msecsTo(midnight) / kMsecsPerDay <= s.reload;
}

QString AsideFileName(const QString &file)
{
    return file + QStringLiteral(".part");
}

bool ReplaceWithAside(const QString &aside, const QString &target)
{
    return std::rename(QFile::encodeName(aside).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

bool FetchCached(Downloader &downloader, const QString &url, const QString &file, const Settings &s,
                 const DocumentCheck &isDocument, FetchReport *report)
{
    const QFileInfo info(file);
    // The size first: one look at the file then answers both questions.
    const qint64 size = info.size();
    const bool exists = info.exists();
    bool good = false; // the cached copy is the asked document
    if (exists && size > 0) {
        good = !isDocument || isDocument(file);
        // Unless cached documents are to be renewed every cached file
        // counts; asking would only read the clock and the time zone.
        if (good && (!s.overxml || IsCacheFileFresh(file, s)))
            return true;
    }
    const auto dropBadCopy = [&] {
        if (exists && !good)
            QFile::remove(file);
    };
    // Nothing can be asked without the network: a due copy is what there is.
    if (s.airplane_mode) {
        dropBadCopy();
        return good;
    }
    const QString aside = AsideFileName(file);
    QString reason;
    bool got = false;
    try {
        got = downloader.GetInetFile(url, aside, true, false);
        // An empty cached file gets a second attempt.
        if (!got && exists && size == 0)
            got = downloader.GetInetFile(url, aside, true, false);
    } catch (const DocumentUnavailable &e) {
        QFile::remove(aside);
        if (!good) {
            dropBadCopy();
            throw;
        }
        reason = e.message();
    } catch (...) {
        QFile::remove(aside);
        throw;
    }
    if (got && isDocument && !isDocument(aside)) {
        got = false;
        reason = QStringLiteral("the answer was not the asked document");
    }
    if (got) {
        if (!ReplaceWithAside(aside, file)) {
            QFile::remove(aside);
            throw DownloadError(QStringLiteral("Cannot write ") + file);
        }
        return true;
    }
    QFile::remove(aside);
    if (good) {
        if (report) {
            report->stale = true;
            report->reason = reason.isEmpty() ? QStringLiteral("no answer") : reason;
        }
        return true;
    }
    dropBadCopy();
    return false;
}

bool IsXmlDocumentOf(const QString &file, const char *rootName)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return IsXmlDocumentHead(f.read(kDocumentHeadBytes), rootName);
}

bool IsXmlDocumentHead(QByteArrayView head, const char *rootName)
{
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto skipBlanks = [&] {
        while (i < head.size() && uchar(head[i]) <= ' ')
            ++i;
    };
    // The clean-up drops dots before the first line; a cached file may
    // still have them.
    while (i < head.size() && head[i] == '.')
        ++i;
    for (;;) {
        skipBlanks();
        if (head.sliced(i).startsWith("<!--")) {
            const qsizetype end = head.indexOf("-->", i + 4);
            if (end < 0)
                return false;
            i = end + 3;
        } else if (head.sliced(i).startsWith("<?") || head.sliced(i).startsWith("<!")) {
            const qsizetype end = head.indexOf('>', i + 2);
            if (end < 0)
                return false;
            i = end + 1;
        } else {
            break;
        }
    }
    const QByteArrayView name(rootName);
    const QByteArrayView rest = head.sliced(i);
    if (!rest.startsWith('<') || !rest.sliced(1).startsWith(name))
        return false;
    const qsizetype after = i + 1 + name.size();
    return after < head.size() &&
           (uchar(head[after]) <= ' ' || head[after] == '>' || head[after] == '/');
}

bool IsJsonDocument(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4096);
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && uchar(head[i]) <= ' ')
        ++i;
    return i < head.size() && (head[i] == '{' || head[i] == '[');
}

bool IsWholeXmlDocumentOf(const QString &file, const char *rootName)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return IsWholeXmlDocument(bytes, rootName);
}

bool IsWholeXmlDocument(QByteArrayView bytes, const char *rootName)
{
    if (!IsXmlDocumentHead(bytes.first(std::min(bytes.size(), kDocumentHeadBytes)), rootName))
        return false;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && bytes[start] == '.')
        ++start;
    // Structure only: no text is converted, so even a large answer is
    // checked quickly.
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data() + start, size_t(bytes.size() - start), pugi::parse_minimal,
                        start > 0 ? pugi::encoding_utf8 : pugi::encoding_auto);
    return result && std::strcmp(doc.document_element().name(), rootName) == 0;
}

bool IsWholeJsonDocument(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    return error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray());
}

bool IsScheduledPlaceholder(const QString &file, bool csvMode)
{
    bool ok = false;
    const QStringList lines = leadingLines(file, 3, &ok);
    if (!ok)
        return true;
    const qsizetype n = std::min<qsizetype>(3, lines.size());
    bool blank = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QString line = trimBlanks(lines[i]).toLower();
        blank = blank && line.isEmpty();
        if (csvMode ? line.startsWith(QStringLiteral("<html")) : line == u"<message>")
            return true;
    }
    return blank;
}

bool WaitForScheduledDocument(RunControl &run, Downloader &downloader, const Settings &s,
                              const QString &url, const QString &file, bool noCache,
                              const std::function<void()> &onScheduled, bool csvMode,
                              const std::function<bool()> &stopped)
{
    const auto isStopped = [&] { return stopped ? stopped() : !run.inProgress(); };
    QElapsedTimer clock;
    clock.start();
    // The time spent: on the clock, or what the pauses asked for when the
    // front end's pauses end early (a test's never wait at all).
    qint64 pausedMs = 0;
    const auto spentMs = [&] { return std::max(clock.elapsed(), pausedMs); };
    for (int answers = 0; answers < kPlaceholderMaxAnswers; ++answers) {
        // The download itself keeps the calls delay, so a failing site is
        // not hammered; the events keep Stop live all the same.
        run.processEvents();
        if (isStopped())
            return false;
        const bool had = downloader.GetInetFile(url, file, true, noCache);
        // Without the network nothing can change: neither a missing file
        // nor a cached placeholder is worth another look.
        if (s.airplane_mode && (!had || IsScheduledPlaceholder(file, csvMode)))
            return false;
        if (had && !IsScheduledPlaceholder(file, csvMode))
            return true;
        if (had && onScheduled)
            onScheduled();
        run.processEvents();
        if (isStopped())
            return false;
        const qint64 left = kPlaceholderMaxWaitMs - spentMs();
        if (left <= 0)
            return false;
        const int pause = int(std::min<qint64>(left, 10 * qint64(CallsDelayMs(s))));
        run.waitMs(pause);
        pausedMs += pause;
    }
    return false;
}

bool CleanDownloadedFile(const QString &file, bool unicode, bool onlyIfNewer,
                         const QDateTime &timeStart)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    if (onlyIfNewer && timeStart.isValid() && !(info.lastModified() > timeStart))
        return false;
    if (IsGzipFile(file))
        return false;
    bool ok = false;
    QStringList lines = LoadTextFile(file, &ok);
    if (!ok)
        return false;

    if (!lines.isEmpty()) {
        QString &first = lines.first();
        qsizetype dots = 0;
        while (dots < first.size() && first[dots] == u'.')
            ++dots;
        first.remove(0, dots);
    }

    static const QString ampMarker = QString::fromUtf16(kAmpMarker);
    static const QString emptyWeight = QStringLiteral("<averageweight></averageweight>");
    QStringList out;
    out.reserve(lines.size());
    for (QString &line : lines) {
        if (!unicode) {
            line.replace(QChar(0x00AB), QStringLiteral("&#171;"));
            line.replace(QChar(0x00BB), QStringLiteral("&#187;"));
        }
        line.replace(u'&', ampMarker);
        if (!unicode)
            line.replace(QChar(0xFF06), ampMarker);
        line.replace(emptyWeight, QString());
        line.remove(QChar(0x0B));
        // Blank lines before the document go; inside it they may belong to
        // a text (a comment, a list's description) and stay.
        if (!line.isEmpty() || !out.isEmpty())
            out.append(line);
    }
    while (!out.isEmpty() && out.constLast().isEmpty())
        out.removeLast();
    return SaveTextFile(out, file, unicode);
}

XmlCheck ValidateXmlFile(const QString &file)
{
    pugi::xml_document doc;
    return LoadXmlInto(doc, file);
}

void RemoveStaleDownloadFiles(const QString &cacheFolder, const QString &tempFolder,
                              const QDateTime &now)
{
    // A download lasts at most its deadline; a work folder or an aside copy
    // is left alone for an hour, as another instance may be using it.
    const QDateTime downloadsBefore = now.addMSecs(-qint64(TransferLimits().deadlineMs) - 60000);
    const QDateTime othersBefore = now.addSecs(-3600);
    const auto stale = [](const QFileInfo &info, const QDateTime &before) {
        return info.lastModified().toUTC() < before;
    };
    static const QRegularExpression partial(
        QStringLiteral(R"(((\.xml|\.part)\.[A-Za-z0-9]{6}|\.part)$)"));
    const QFileInfoList cached =
        QDir(cacheFolder)
            .entryInfoList(
                {QStringLiteral("*.xml.*"), QStringLiteral("*.part"), QStringLiteral("*.part.*")},
                QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : cached) {
        if (partial.match(info.fileName()).hasMatch() && stale(info, downloadsBefore))
            QFile::remove(info.filePath());
    }
    const QDir temp(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
    const QFileInfoList work = temp.entryInfoList({QString::fromLatin1(kCurlWorkPrefix) + u'*'},
                                                  QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : work) {
        if (stale(info, othersBefore) && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
    }
    // The aside copies carry the names of cached documents.
    static const QRegularExpression aside(
        QStringLiteral(R"(^(rpg)?([0-9]{6,}(_V)?|multiple[0-9]+)\.gzip$)"));
    for (const QFileInfo &info : temp.entryInfoList({QStringLiteral("*.gzip")}, QDir::Files)) {
        if (aside.match(info.fileName()).hasMatch() && stale(info, othersBefore))
            QFile::remove(info.filePath());
    }
}

bool IsGzipFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(3);
    // Magic bytes and the deflate method, the only one gzip defines.
    return head.size() == 3 && uchar(head[0]) == 0x1F && uchar(head[1]) == 0x8B &&
           uchar(head[2]) == 0x08;
}

bool GunzipInPlace(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    const QString aside =
        QDir(QDir::tempPath()).filePath(info.completeBaseName() + QStringLiteral(".gzip"));
    if (QFileInfo::exists(aside))
        return false;
    if (!QFile::copy(file, aside))
        return false;
    if (!QFile::remove(file)) {
        QFile::remove(aside);
        return false;
    }
    // The aside copy is kept when inflating fails: it is then the only copy.
    // After success it goes, or the same name could never be inflated again.
    if (inflateInto(aside, file))
        QFile::remove(aside);
    return true;
}

} // namespace tabulon
