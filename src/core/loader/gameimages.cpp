#include "loader/gameimages.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"
#include "site/downloader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

struct ImageType
{
    const char *format;
    QLatin1StringView extension;
};

// The order in which a picture's real type is looked for.
constexpr ImageType kImageTypes[] = {
    {"jpeg", ".jpg"_L1},
    {"png", ".png"_L1},
    {"gif", ".gif"_L1},
    {"bmp", ".bmp"_L1},
};
constexpr int kPngType = 1;

int TypeOfExtension(const QString &fileName)
{
    const QString suffix = u'.' + QFileInfo(fileName).suffix();
    for (int i = 0; i < int(std::size(kImageTypes)); ++i)
        if (suffix.compare(kImageTypes[i].extension, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The card layouts that place these pictures expect PNG files with three
// 8-bit channels and no transparency, not even a transparent colour key.
bool IsPlainRgbPng(const QString &fileName, const QImage &image)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Signature (8), chunk length (4), "IHDR", width (4), height (4), bit
    // depth, colour type.
    const QByteArray head = file.read(26);
    return head.size() == 26 && head.mid(12, 4) == "IHDR" && quint8(head[24]) == 8 &&
           quint8(head[25]) == 2 && !image.hasAlphaChannel();
}

bool RewriteAsRgbPng(const QString &fileName, const QImage &image)
{
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::black);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(rgb))
        return false;
    return WriteFileAtomic(fileName, bytes);
}

bool ReadAs(const QString &fileName, int type)
{
    QImage image;
    {
        QImageReader reader(fileName, kImageTypes[type].format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        image = reader.read();
    }
    if (image.isNull())
        return false;
    // A failed rewrite still leaves a readable picture, which is better kept
    // than deleted.
    if (type == kPngType && !IsPlainRgbPng(fileName, image))
        RewriteAsRgbPng(fileName, image);
    return true;
}

// The site hands out protocol-relative addresses ("//host/...") and, in
// older documents, plain "http:" ones; pictures are always fetched over
// https.
QString SecureUrl(const QString &url)
{
    if (url.startsWith(u"https:"_s, Qt::CaseInsensitive))
        return url;
    if (url.startsWith(u"http:"_s, Qt::CaseInsensitive))
        return u"https:"_s + url.mid(5);
    return u"https:"_s + url;
}

} // namespace

QString GameImageFileName(const Settings &settings, const QString &folder, qint64 id,
                          const QString &quotedName, const QString &url, bool personal)
{
    const QString prefix = settings.resolution == ImageResolution::Low ? QString() : u"img"_s;
    QString base;
    if (settings.image_names) {
        base = StripFileChars(Unquote(quotedName));
    } else if (personal) {
        const qsizetype slash = url.lastIndexOf(u'/');
        QString segment = slash >= 0 ? url.mid(slash + 1) : QString();
        const qsizetype jpg = segment.indexOf(u".jpg"_s);
        if (jpg >= 0)
            segment.truncate(jpg);
        // The user's own address may carry a query or other characters a
        // file name cannot hold.
        base = PaddedId(id) + u'_' + StripFileChars(segment);
    } else {
        base = PaddedId(id);
    }
    return folder + prefix + base + u".jpg"_s;
}

QString FetchGameImage(const Settings &settings, const QString &folder, Downloader &downloader,
                       qint64 id, const QString &quotedName, const QString &imageUrl,
                       const QString &thumbnailUrl, bool imagePersonal, bool thumbnailPersonal)
{
    const QString none = u"{}"_s;
    const bool low = settings.resolution == ImageResolution::Low;
    const QString url = low ? thumbnailUrl : imageUrl;
    if (url.isEmpty())
        return none;
    QString fileName = GameImageFileName(settings, folder, id, quotedName, url,
                                         low ? thumbnailPersonal : imagePersonal);

    bool present = !settings.overimg && FileSize(fileName) > 0;
    if (!present) {
        try {
            present = downloader.GetInetFile(SecureUrl(url), fileName, true, false);
        } catch (const DownloadError &) {
            // A missing picture never ends the load; what arrived is no
            // picture to keep.
            QFile::remove(fileName);
            present = false;
        }
    }
    if (!present || !CheckImageFile(fileName))
        return none;
    return QuotedForm(settings.images == ImagesMode::Name ? QFileInfo(fileName).fileName()
                                                          : fileName);
}

bool CheckImageFile(QString &fileName)
{
    const int claimed = TypeOfExtension(fileName);
    if (claimed >= 0 && ReadAs(fileName, claimed))
        return true;
    for (int type = 0; type < int(std::size(kImageTypes)); ++type) {
        if (type == claimed)
            continue;
        const QString renamed = RemoveExtension(fileName) + kImageTypes[type].extension;
        if (renamed != fileName) {
            if (QFile::exists(renamed))
                QFile::remove(renamed);
            if (!QFile::rename(fileName, renamed))
                continue;
            fileName = renamed;
        }
        if (ReadAs(fileName, type))
            return true;
    }
    QFile::remove(fileName);
    return false;
}

} // namespace tabulon
