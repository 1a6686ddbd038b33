#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tabulon {

// "jan" 1 … "dec" 12 (exact lower-case match), otherwise 0.
int MonthNumber(const QString &text);
// A date-time read from the fixed positions of "Sun, 05 Jan 2014 18:21:39 +0000";
// an invalid QDateTime when the parts do not make a date.
QDateTime ParseWebDate(const QString &text);
// "YYYYMMDD" as a date; 1990-01-01 when any part is not an integer or the
// date does not exist.
QDate ParseCompactDate(const QString &text);
QString CompactDate(const QDate &date);
int YearOf(const QDate &date);
// The date in the locale's short date format.
QString ShortDate(const QDate &date, const QLocale &locale = QLocale());
// The value with the pattern "#,##0" in the given locale.
QString FormatThousands(double value, const QLocale &locale = QLocale());
// "." becomes ","; when the result reads as a number in the locale it is
// written fixed with the locale's decimal separator, otherwise empty.
QString PointToComma(const QString &text, const QLocale &locale = QLocale());

} // namespace tabulon
