/*
 * Tests the entity decoders. decodeByRepeatedSearch is a reference that keeps replacing the first
 * numeric entity from the start of the text until none is left. The table rows and a randomized
 * test require DecodeNumericEntities to give the same text. Other tests check DecodeForTable,
 * which also turns a marker string and &amp; into an ampersand and may double quotes.
 * DecodeNamedEntities is checked too: its replacements follow a fixed order and cover every
 * Latin-1 letter by name.
 */
#include "common/entities.h"
#include "common/textutil.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tabulon;

namespace {
// The decoding loop as users' files know it, one entity at a time from the
// start of the whole text; the real function must agree with it.
QString decodeByRepeatedSearch(QString text)
{
    for (;;) {
        // The search starts again from the beginning each time, so a character produced by an
        // earlier replacement can begin a new entity.
        const qsizetype amp = text.indexOf(QStringLiteral("&#"));
        if (amp < 0)
            break;
        // The first semicolon after the &# ends the entity, whatever lies between them.
        const qsizetype semicolon = text.indexOf(u';', amp);
        // With no semicolon after the first &#, none follows any later one either, so decoding
        // stops and the rest stays as it is.
        if (semicolon < 0)
            break;
        // An unreadable or empty number leaves the replacement empty, so the whole entity is
        // deleted.
        const auto code = ParseInteger(QStringView(text).mid(amp + 2, semicolon - amp - 2));
        QString replacement;
        if (code) {
            // Codes from 0x10000 to 0x10FFFF become a surrogate pair; 128512 gives one emoji made
            // of two UTF-16 units.
            if (*code >= 0x10000 && *code <= 0x10FFFF) {
                const char32_t c = char32_t(*code);
                replacement = QString::fromUcs4(&c, 1);
            } else {
                // Any other code keeps only its low 16 bits: 1114177 is 17 × 65536 + 65 and gives
                // A, and -1 gives U+FFFF.
                replacement = QChar(char16_t(quint32(*code) & 0xFFFF));
            }
        }
        // Replaces everything from & through ; with the character, or with nothing.
        text.replace(amp, semicolon - amp + 1, replacement);
    }
    return text;
}
} // namespace

class TestEntities : public QObject
{
    Q_OBJECT
private slots:
    void numeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("decimal") << "it&#39;s"
                                 << "it's";
        // Hex codes may begin with x, X, $ or 0x; all four give the same apostrophe.
        QTest::addRow("x hex") << "&#x27;"
                               << "'";
        QTest::addRow("X hex") << "&#X27;"
                               << "'";
        QTest::addRow("dollar hex") << "&#$27;"
                                    << "'";
        QTest::addRow("0x hex") << "&#0x27;"
                                << "'";
        QTest::addRow("several") << "&#65;-&#66;-&#67;"
                                 << "A-B-C";
        QTest::addRow("not a number disappears") << "a&#abc;b"
                                                 << "ab";
        QTest::addRow("empty code disappears") << "a&#;b"
                                               << "ab";
        // A blank before the digits is accepted, but one after them makes the number unreadable,
        // so that entity vanishes.
        QTest::addRow("blank before code") << "&# 65;"
                                           << "A";
        QTest::addRow("blank after code") << "&#65 ;"
                                          << "";
        // With no number, everything from &# to the first semicolon goes, blanks and words
        // included.
        QTest::addRow("runs to the first semicolon") << "x &#abc y; z"
                                                     << "x  z";
        QTest::addRow("no semicolon") << "a &#65 b"
                                      << "a &#65 b";
        QTest::addRow("semicolon only before") << "a; &#65"
                                               << "a; &#65";
        QTest::addRow("modulo 65536") << "&#1114177;"
                                      << "A";
        QTest::addRow("negative wraps") << "&#-1;" << QString(QChar(0xFFFF));
        QTest::addRow("emoji") << "&#128512;" << QString::fromUtf8("\xF0\x9F\x98\x80");
        // &#38; gives an ampersand which, with the #39; after it, forms a new entity that is
        // decoded in turn.
        QTest::addRow("decoded ampersand read again") << "&#38;#39;"
                                                      << "'";
        // &#35; gives a # after the plain &, forming &#65;, so the result is A.
        QTest::addRow("decoded hash completes entity") << "&&#35;65;"
                                                       << "A";
        QTest::addRow("plain ampersands stay") << "Rock & Roll &amp; more"
                                               << "Rock & Roll &amp; more";
    }
    void numeric()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DecodeNumericEntities(text), expected);
        QCOMPARE(decodeByRepeatedSearch(text), expected);
    }

    // Entities that decode to "&" or "#" can build new entities with their
    // neighbours; random texts over those characters find any case where the
    // one-pass decoder parts ways with the repeated search.
    void numericAgreesWithRepeatedSearch()
    {
        // "38" and "x26" make "&", "35" and "x23" make "#".
        const QStringList pieces{"&", "#", ";", "&#", "38;", "35;", "x26;", "x23;", "65", "x", " "};
        // A fixed seed makes every run test the same 20000 texts.
        QRandomGenerator random(20240105);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // Each text has 1 to 11 pieces, since bounded excludes its upper end.
            const int length = random.bounded(1, 12);
            for (int i = 0; i < length; ++i)
                text += pieces[random.bounded(int(pieces.size()))];
            // Any text on which the two decoders differ fails here, and QCOMPARE prints both
            // results.
            QCOMPARE(DecodeNumericEntities(text), decodeByRepeatedSearch(text));
        }
    }

    void forTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("doubleQuotes");
        QTest::addColumn<QString>("expected");
        // The marker becomes an ampersand before numeric entities are read, so in the third row it
        // can begin one.
        QTest::addRow("marker") << "Rock _T_E_M_P_T_A_G_ Roll" << false << "Rock & Roll";
        // &amp; becomes & first, so &amp;#39; then decodes to an apostrophe.
        QTest::addRow("escaped entity") << "Ticket&amp;#39;s" << false << "Ticket's";
        QTest::addRow("marker builds entity") << "_T_E_M_P_T_A_G_#233;t&#233;" << false << "été";
        // With doubleQuotes each quote is doubled, while &#8211; still decodes to an en dash.
        QTest::addRow("quotes doubled")
            << "say \"hi\" &#8211; ok" << true << QString::fromUtf8("say \"\"hi\"\" \u2013 ok");
        QTest::addRow("quotes kept") << "say \"hi\"" << false << "say \"hi\"";
        // Named entities other than &amp; stay as they are: &amp;quot; only loses its amp.
        QTest::addRow("named not decoded") << "&amp;quot;" << false << "&quot;";
    }
    void forTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, doubleQuotes);
        QFETCH(QString, expected);
        QCOMPARE(DecodeForTable(text, doubleQuotes), expected);
    }

    void named_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("lower stays lower") << "Caf&eacute;"
                                           << "Café";
        QTest::addRow("upper") << "&Eacute;cole"
                               << "École";
        // Names are matched with their exact case, so an all-capitals name stays text.
        QTest::addRow("wrong case untouched") << "&EACUTE;"
                                              << "&EACUTE;";
        QTest::addRow("first and last letters") << "&Agrave;&yuml;"
                                                << "Àÿ";
        QTest::addRow("odd names") << "&AElig;&ETH;&THORN;&szlig;&eth;&thorn;"
                                   << "ÆÐÞßðþ";
        QTest::addRow("common") << "&lt;b&gt; &quot;x&quot; &apos; &copy;&reg;&laquo;&raquo;"
                                << "<b> \"x\" ' ©®«»";
        // The multiplication and division signs have no named replacement here.
        QTest::addRow("times and divide stay") << "&times;&divide;"
                                               << "&times;&divide;";
        // In listed order: "&lt;" is done before "&amp;" makes a new one,
        // and the letters come after it.
        QTest::addRow("amp before lt") << "&amp;lt;"
                                       << "&lt;";
        QTest::addRow("amp before letters") << "&amp;eacute;"
                                            << "é";
        // &amp; is replaced only once per call, so &amp;amp; ends as &amp;.
        QTest::addRow("amp once") << "&amp;amp;"
                                  << "&amp;";
        // An ampersand without a known name and a semicolon stays, as in &x and &eacute with no
        // semicolon.
        QTest::addRow("stray ampersands") << "&&lt;&x&eacute;&eacute&;"
                                          << "&<&x\u00E9&eacute&;";
        QTest::addRow("numeric untouched") << "&#39;"
                                           << "&#39;";
        QTest::addRow("no ampersand") << "eacute;"
                                      << "eacute;";
    }
    void named()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DecodeNamedEntities(text), expected);
    }

    // Each Latin-1 letter has its name, and the two signs have none.
    void namedCoversLatin1Letters()
    {
        static const char *const names[] = {
            "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
            "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "Oslash",
            "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave",
            "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave",
            "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        QString text;
        QString expected;
        int index = 0;
        // Walks U+00C0 to U+00FF, skipping the two signs, and pairs each code with the next name
        // in the table.
        for (char16_t code = 0xC0; code <= 0xFF; ++code) {
            if (code == 0xD7 || code == 0xF7)
                continue;
            text += u'&' + QLatin1String(names[index++]) + u';';
            expected += QChar(code);
        }
        // 64 codes minus the two signs leave 62, so every name was used exactly once.
        QCOMPARE(index, 62);
        QCOMPARE(DecodeNamedEntities(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestEntities)
#include "tst_entities.moc"
