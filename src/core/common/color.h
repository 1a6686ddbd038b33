#pragma once

#include <QColor>
#include <QString>

namespace tabulon {

// A colour from "#RRGGBB": characters 2–7 are red, green and blue in
// hexadecimal; the first character is not examined. Text that does not hold
// six hexadecimal digits there gives black.
QColor ColorFromHex(const QString &text);

} // namespace tabulon
