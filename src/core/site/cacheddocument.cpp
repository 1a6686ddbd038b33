#include "site/cacheddocument.h"

#include "site/cache.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tabulon {

namespace {

// Fills the time and the bytes; false when the file cannot be read.
bool readWhole(CachedDocument &d)
{
#ifdef Q_OS_UNIX
    // open, fstat, read, close: QFile would add a stat of its own and a
    // second read to find the end.
    const QByteArray path = QFile::encodeName(d.file);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const qint64 size = qint64(st.st_size);
    d.modified = QDateTime::fromMSecsSinceEpoch(
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    // One byte more than the size: pugixml may want a terminating byte, and
    // a file that grew meanwhile is read no further than it was.
    d.bytes.resize(size + 1);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, d.bytes.data() + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    d.bytes.resize(got);
    return true;
#else
    QFile f(d.file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    d.modified = f.fileTime(QFileDevice::FileModificationTime).toUTC();
    d.bytes = f.readAll();
    return true;
#endif
}

} // namespace

void ReadCachedDocument(CachedDocument &document, const QString &file, const char *rootName)
{
    CachedDocument &d = document;
    d.file = file;
    d.modified = QDateTime();
    d.parsed = false;
    d.doc.reset();
    d.bytes.resize(0);
    if (!readWhole(d) || d.bytes.isEmpty())
        return;
    const bool asked = IsXmlDocumentHead(
        QByteArrayView(d.bytes).first(qMin<qsizetype>(d.bytes.size(), kDocumentHeadBytes)),
        rootName);
    if (!asked)
        return;
    d.parsed = bool(d.doc.load_buffer_inplace(d.bytes.data(), size_t(d.bytes.size()),
                                              pugi::parse_default, pugi::encoding_auto));
    if (!d.parsed)
        d.doc.reset();
}

} // namespace tabulon
