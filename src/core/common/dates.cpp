#include "common/dates.h"

#include "common/textutil.h"

#include <cmath>

namespace tabulon {

int MonthNumber(const QString &text)
{
    static const char16_t *const names[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                            u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    for (int i = 0; i < 12; ++i)
        if (text == QStringView(names[i]))
            return i + 1;
    return 0;
}

QDateTime ParseWebDate(const QString &text)
{
    // The site writes RFC 822 dates with fixed field widths; the zone is
    // always +0000 and is not read.
    const auto day = ParseInteger(QStringView(text).mid(5, 2));
    const int month = MonthNumber(text.mid(8, 3).toLower());
    const auto year = ParseInteger(QStringView(text).mid(12, 4));
    const auto hour = ParseInteger(QStringView(text).mid(17, 2));
    const auto minute = ParseInteger(QStringView(text).mid(20, 2));
    const auto second = ParseInteger(QStringView(text).mid(23, 2));
    if (!day || month == 0 || !year || !hour || !minute || !second)
        return {};
    const QDate date(*year, month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDate ParseCompactDate(const QString &text)
{
    const QDate fallback(1990, 1, 1);
    const auto year = ParseInteger(QStringView(text).mid(0, 4));
    const auto month = ParseInteger(QStringView(text).mid(4, 2));
    const auto day = ParseInteger(QStringView(text).mid(6, 2));
    if (!year || !month || !day)
        return fallback;
    const QDate date(*year, *month, *day);
    return date.isValid() ? date : fallback;
}

QString CompactDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

int YearOf(const QDate &date)
{
    return date.year();
}

QString ShortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString FormatThousands(double value, const QLocale &locale)
{
    // The pattern groups thousands even where the locale's own number
    // options would leave the separator out (the C locale does).
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Halves away from zero, as the pattern rounds; never "-0".
    double whole = std::round(value);
    if (whole == 0.0)
        whole = 0.0;
    return grouped.toString(whole, 'f', 0);
}

QString PointToComma(const QString &text, const QLocale &locale)
{
    QString commas = text;
    commas.replace(u'.', u',');
    // A thousands separator is no part of a number read here.
    QLocale strict = locale;
    strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(commas, &ok);
    if (!ok)
        return QString();
    // Fixed with two decimals, the default precision of the "%f" pattern.
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2);
}

} // namespace tabulon
