/*
 * Renders QR codes of game pages as 24-bit BMP files for the card layouts. MakeQRCode encodes the
 * text with libqrencode, scales the modules onto a 300-pixel square by nearest-neighbour sampling,
 * encodes a BMP in memory, checks its bit depth and only then writes the file atomically.
 * FetchGameQRCode decides whether the file must be made again and turns what lies on disk
 * afterwards into the qrcode field.
 */
#include "loader/qrcode.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "settings/settings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <memory>
#include <qrencode.h>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

constexpr int kQrPixels = 300;
// Offset of the bits-per-pixel field: file header (14) + header size (4) +
// width (4) + height (4) + planes (2).
constexpr int kBmpBitCountOffset = 28;

} // namespace

bool MakeQRCode(const QString &text, const QString &fileName)
{
    // Characters outside Latin-1 become '?' in toLatin1.
    const QByteArray bytes = text.toLatin1();
    // The unique_ptr frees the QRcode on every return path, the early failures included.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()),
                          reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code || code->width <= 0)
        return false;

    const int modules = code->width;
    QImage image(kQrPixels, kQrPixels, QImage::Format_RGB888);
    for (int y = 0; y < kQrPixels; ++y) {
        // Nearest-neighbour mapping: for 21 modules, pixel 14 gives 14*21/300 = 0 and pixel 15
        // gives 1, so modules get 14 or 15 pixels each.
        const int row = y * modules / kQrPixels;
        uchar *line = image.scanLine(y);
        for (int x = 0; x < kQrPixels; ++x) {
            const int column = x * modules / kQrPixels;
            // Bit 0 of each module byte is its colour; the others describe
            // the module's role.
            const bool dark = code->data[row * modules + column] & 1;
            const uchar value = dark ? 0 : 255;
            // Format_RGB888 stores three bytes per pixel, so grey is written as three equal bytes.
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = value;
        }
    }

    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        return false;
    // The card layouts expect 24-bit bitmaps; a writer that picked another
    // depth must not go unnoticed.
    if (bmp.size() < kBmpBitCountOffset + 2 || quint8(bmp[kBmpBitCountOffset]) != 24 ||
        quint8(bmp[kBmpBitCountOffset + 1]) != 0)
        return false;
    return WriteFileAtomic(fileName, bmp);
}

QString FetchGameQRCode(const Settings &settings, const QString &folder, qint64 id)
{
    const QString fileName = folder + u"qrcode"_s + PaddedId(id) + u".bmp"_s;
    // Whether MakeQRCode succeeded is not checked here; the outcome is judged from the file on
    // disk afterwards.
    if (settings.overqr || FileSize(fileName) <= 0)
        MakeQRCode(settings.bgggame + QString::number(id), fileName);
    if (QFile::exists(fileName) && FileSize(fileName) == 0)
        QFile::remove(fileName);
    // "{}" stands for no picture whenever no non-empty file exists.
    return FileSize(fileName) > 0 ? QuotedForm(fileName) : u"{}"_s;
}

} // namespace tabulon
