#pragma once

#include <QString>

namespace tabulon {

struct Settings;

// Writes the text as a QR code picture: byte mode on the Latin-1 bytes,
// error correction L, smallest version, no quiet zone, 300 x 300 pixels,
// 24-bit Windows bitmap. False when the text cannot be encoded or the file
// cannot be written (an old file then stays as it was).
bool MakeQRCode(const QString &text, const QString &fileName);

// The QR code of the game's page in the images folder (folder ends with a
// separator), made unless a non-empty one exists and "Reload QR Codes" is
// off. Gives the qrcode field: the quoted form of the path, or "{}".
QString FetchGameQRCode(const Settings &settings, const QString &folder, qint64 id);

} // namespace tabulon
