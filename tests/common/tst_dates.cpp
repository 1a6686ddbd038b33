/*
 * Checks the date and number helpers: month abbreviations, web date stamps, eight-digit compact
 * dates with a fixed fallback, thousands grouping by locale, and turning a decimal point into the
 * locale's decimal mark with two decimals. Most checks are rows of input and expected output, each
 * row traced through one helper.
 */
#include "common/dates.h"

#include <QTest>

using namespace tabulon;

class TestDates : public QObject
{
    Q_OBJECT
private slots:
    void monthNumber()
    {
        // Only lower-case three-letter abbreviations match; other case, a longer word or empty
        // text gives 0.
        QCOMPARE(MonthNumber("jan"), 1);
        QCOMPARE(MonthNumber("may"), 5);
        QCOMPARE(MonthNumber("dec"), 12);
        QCOMPARE(MonthNumber("Jan"), 0);
        QCOMPARE(MonthNumber("janu"), 0);
        QCOMPARE(MonthNumber(""), 0);
    }

    void parseWebDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addRow("sale date")
            << "Sun, 05 Jan 2014 18:21:39 +0000" << QDateTime(QDate(2014, 1, 5), QTime(18, 21, 39));
        // The offset is not applied: a -0500 stamp gives the clock time exactly as written.
        QTest::addRow("zone not read")
            << "Mon, 31 Dec 2012 00:00:01 -0500" << QDateTime(QDate(2012, 12, 31), QTime(0, 0, 1));
        // Here the month name matches in any case, unlike MonthNumber; 29 February exists in 2008.
        QTest::addRow("month name any case") << "Fri, 29 FEB 2008 23:59:59 +0000"
                                             << QDateTime(QDate(2008, 2, 29), QTime(23, 59, 59));
        // 2014 has no 29 February, so the result is invalid rather than moved to March.
        QTest::addRow("no such day") << "Sat, 29 Feb 2014 10:00:00 +0000" << QDateTime();
        QTest::addRow("unknown month") << "Sun, 05 Foo 2014 18:21:39 +0000" << QDateTime();
        QTest::addRow("hour out of range") << "Sun, 05 Jan 2014 24:21:39 +0000" << QDateTime();
        QTest::addRow("ISO form") << "2014-01-05T18:21:39" << QDateTime();
        QTest::addRow("cut short") << "Sun, 05 Jan 2014" << QDateTime();
        QTest::addRow("empty") << "" << QDateTime();
    }
    void parseWebDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = ParseWebDate(text);
        // Validity is compared first, so rows that expect failure never compare the two values.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed, expected);
    }

    void parseCompactDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Any text that cannot be read gives 1 January 1990 rather than an invalid date.
        const QDate fallback(1990, 1, 1);
        QTest::addRow("plain") << "20240105" << QDate(2024, 1, 5);
        // Only the first eight characters are read, so anything after them is ignored.
        QTest::addRow("only the first eight read") << "20241231-extra" << QDate(2024, 12, 31);
        // "2024-1-5" is eight characters long, but the hyphens inside them make it unreadable, so
        // the fallback is returned.
        QTest::addRow("hyphens") << "2024-1-5" << fallback;
        QTest::addRow("no such date") << "20240230" << fallback;
        QTest::addRow("month zero") << "20240005" << fallback;
        QTest::addRow("too short") << "2024" << fallback;
        QTest::addRow("letters") << "abcdefgh" << fallback;
        QTest::addRow("empty") << "" << fallback;
    }
    void parseCompactDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(ParseCompactDate(text), expected);
    }

    void compactDateRoundTrip()
    {
        const QDate d(2007, 3, 9);
        // Month and day are padded to two digits: 9 March 2007 becomes 20070309, which parses back
        // to the same date.
        QCOMPARE(CompactDate(d), "20070309");
        QCOMPARE(ParseCompactDate(CompactDate(d)), d);
        QCOMPARE(YearOf(d), 2007);
    }

    void formatThousands_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::addRow("C groups") << QLocale::c() << 1234567.0 << "1,234,567";
        QTest::addRow("small") << QLocale::c() << 999.0 << "999";
        // Halves round away from zero: 1234.5 gives 1,235 and -1234.5 gives -1,235.
        QTest::addRow("rounds half away") << QLocale::c() << 1234.5 << "1,235";
        QTest::addRow("negative") << QLocale::c() << -1234.5 << "-1,235";
        // -0.4 rounds to zero and is printed without a minus sign.
        QTest::addRow("no negative zero") << QLocale::c() << -0.4 << "0";
        // The grouping mark comes from the locale, a point for German.
        QTest::addRow("German") << german << 1234567.0 << "1.234.567";
    }
    void formatThousands()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatThousands(value, locale), expected);
    }

    void pointToComma_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        // Results always have two decimals and the locale's comma: 7.54321 becomes 7,54, 8 becomes
        // 8,00, and 12345.6 is not grouped.
        QTest::addRow("average") << italian << "7.54321"
                                 << "7,54";
        QTest::addRow("whole") << italian << "8"
                               << "8,00";
        QTest::addRow("large, no grouping") << italian << "12345.6"
                                            << "12345,60";
        QTest::addRow("not a number") << italian << "N/A"
                                      << "";
        // Text that is not one plain number, such as one with two points, gives an empty string.
        QTest::addRow("two points") << italian << "1.234.5"
                                    << "";
        QTest::addRow("empty") << italian << ""
                               << "";
        // With "." as the decimal mark the comma form does not read.
        QTest::addRow("point locale") << QLocale::c() << "7.5"
                                      << "";
        // A whole number still reads under the C locale and gets two decimals, so 7 becomes 7.00.
        QTest::addRow("point locale whole") << QLocale::c() << "7"
                                            << "7.00";
    }
    void pointToComma()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PointToComma(text, locale), expected);
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
