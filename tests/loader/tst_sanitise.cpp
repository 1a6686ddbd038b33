/*
 * Tests the text cleaning used for output fields: options taken from settings, SanitiseField's
 * ordered replacement steps, tag stripping with numeric entity decoding, and CleanText, which runs
 * the two in that order. It also tests the one-pass description cleaners DescriptionText and
 * DescriptionTextUtf8, which may stop early at a length limit. Two randomized tests demand that
 * those one-pass cleaners give exactly what the step-by-step path gives: CleanText, optional
 * line-feed removal, SettleDecoded, then a cut that never splits a surrogate pair. Fixed seeds
 * make any failing text repeat.
 */
#include "common/entities.h"
#include "loader/sanitise.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

class TestSanitise : public QObject
{
    Q_OBJECT
private slots:
    // Each setting maps to one option. field_char_replace becomes bracketReplacement and
    // save_unicode becomes unicode. The substitution list passed in is carried over.
    void optionsFromSettings()
    {
        Settings s = Settings::defaults(u"/tmp/"_s);
        s.qu_separator = u"''"_s;
        s.nl_separator = u" / "_s;
        s.field_char_replace = false;
        s.save_unicode = false;
        const SubstitutionList subs{{u"a"_s, u"b"_s}};
        const SanitiseOptions o = SanitiseOptions::from(s, subs);
        QCOMPARE(o.quoteReplacement, u"''"_s);
        QCOMPARE(o.newLineReplacement, u" / "_s);
        QVERIFY(!o.bracketReplacement);
        QVERIFY(!o.unicode);
        QCOMPARE(o.substitutions.size(), 1);
        QCOMPARE(o.substitutions[0].replace, u"b"_s);
        // Settings defaults give the program's standard special characters.
        const SanitiseOptions d = SanitiseOptions::from(Settings::defaults(u"/tmp/"_s), {});
        // The standard escapes are the character's decimal code between backslashes: 34 for the
        // quotation mark, 13 for a line break.
        QCOMPARE(d.quoteReplacement, u"\\34\\"_s);
        QCOMPARE(d.newLineReplacement, u"\\13\\"_s);
        QVERIFY(d.bracketReplacement);
    }

    void sanitise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("brackets");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("expected");
        QTest::addRow("two paragraphs") << u"First part.\r\n\r\nSecond part."_s << true << true
                                        << u"First part.\\13\\\\13\\Second part."_s;
        QTest::addRow("lone CR and LF")
            << u"a\rb\nc\n"_s << true << true << u"a\\13\\b\\13\\c\\13\\"_s;
        // LF followed by CR is not a pair, so it gives two escapes.
        QTest::addRow("LF CR is two breaks") << u"a\n\rb"_s << true << true << u"a\\13\\\\13\\b"_s;
        QTest::addRow("quotation mark")
            << u"He said \"go\""_s << true << true << u"He said \\34\\go\\34\\"_s;
        QTest::addRow("brackets on")
            << u"Catan [Promo]"_s << true << true << u"Catan \\91\\Promo\\93\\"_s;
        QTest::addRow("brackets off") << u"Catan [Promo]"_s << false << true << u"Catan [Promo]"_s;
        QTest::addRow("unicode keeps all")
            << u"Café Łódź 東京"_s << true << true << u"Café Łódź 東京"_s;
        // ASCII mode keeps Latin-1 characters and drops the rest. Ł, ź and both ideographs vanish,
        // so "Łódź" becomes "ód".
        QTest::addRow("ASCII drops above 255")
            << u"Café Łódź 東京"_s << true << false << u"Café ód "_s;
        // Control characters are removed outright, not replaced by a blank.
        QTest::addRow("control characters") << u"a\tb\x01"
                                               "c\x1F"_s
                                            << true << true << u"abc"_s;
        QTest::addRow("substitution")
            << u"Catan: Kickstarter Edition"_s << true << true << u"Catan: (KS)"_s;
        QTest::addRow("substitution is case-sensitive")
            << u"kickstarter edition"_s << true << true << u"kickstarter edition"_s;
        // The marker string stands for an ampersand.
        QTest::addRow("ampersand marker")
            << u"Dungeons _T_E_M_P_T_A_G_ Dragons"_s << true << true << u"Dungeons & Dragons"_s;
        // The marker turns into "&", which then forms "&amp;" with the text after it and decodes
        // to a single "&".
        QTest::addRow("marker then amp;") << u"_T_E_M_P_T_A_G_amp;"_s << true << true << u"&"_s;
        QTest::addRow("amp entity") << u"Tom &amp; Jerry"_s << true << true << u"Tom & Jerry"_s;
        // The en dash becomes a hyphen in both modes, so ASCII mode does not simply drop it.
        QTest::addRow("en dash") << u"2–4 players"_s << true << true << u"2-4 players"_s;
        QTest::addRow("en dash in ASCII mode")
            << u"2–4 players"_s << true << false << u"2-4 players"_s;
        QTest::addRow("nothing to do")
            << u"Plain text 123"_s << true << false << u"Plain text 123"_s;
        QTest::addRow("empty") << QString() << true << true << QString();
    }
    void sanitise()
    {
        QFETCH(QString, text);
        QFETCH(bool, brackets);
        QFETCH(bool, unicode);
        QFETCH(QString, expected);
        // Options stay at their defaults except one substitution and the two flags from the row.
        SanitiseOptions o;
        o.substitutions = {{u"Kickstarter Edition"_s, u"(KS)"_s}};
        o.bracketReplacement = brackets;
        o.unicode = unicode;
        QCOMPARE(SanitiseField(text, o), expected);
    }

    // Each step works on what the earlier ones produced: a replacement text
    // is itself subject to every later step, never to an earlier one.
    void stepOrder()
    {
        SanitiseOptions o;
        // A substitution producing "&amp;", a quote and a line break.
        o.substitutions = {{u"X"_s, u"&amp;\"\n"_s}};
        QCOMPARE(SanitiseField(u"X"_s, o), u"&\\34\\\\13\\"_s);
        // Substitutions run in file order, each on the previous one's output,
        // and the marker is already "&" when they see the text.
        o.substitutions = {{u"&"_s, u"and"_s}, {u"and"_s, u"+"_s}};
        // Trace: the marker becomes "&", the first substitution gives "and", and the second turns
        // that into "+".
        QCOMPARE(SanitiseField(u"_T_E_M_P_T_A_G_"_s, o), u"+"_s);

        SanitiseOptions p;
        p.newLineReplacement = u"[\"]"_s;
        p.quoteReplacement = u"[q–]"_s;
        // The break's replacement meets the quote, bracket and dash steps;
        // the quote's replacement only the bracket and dash steps.
        QCOMPARE(SanitiseField(u"a\nb"_s, p), u"a\\91\\\\91\\q-\\93\\\\93\\b"_s);
        p.bracketReplacement = false;
        // With brackets left alone, the quote's replacement still goes through the dash step.
        QCOMPARE(SanitiseField(u"\""_s, p), u"[q-]"_s);
    }

    // Numeric entities in hex and decimal are decoded, leading zeros included. A malformed
    // "&#...;" is deleted whole. A stray ">" is removed and leaves both blanks around it. An
    // unclosed "<" swallows the rest of the text.
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A line break or a block leaves a blank between the words it
        // parted (one for a run of them); inline markup leaves nothing.
        QTest::addRow("markup") << u"Line one<br/>Line <b>two</b>"_s << u"Line one Line two"_s;
        QTest::addRow("breaks in a row")
            << u"design.<br/><br/>Additionally"_s << u"design. Additionally"_s;
        QTest::addRow("blocks") << u"<p>One</p><P class=\"x\">Two</P><li>Three"_s
                                << u"One Two Three"_s;
        QTest::addRow("break after a blank") << u"end. <br />Next"_s << u"end. Next"_s;
        QTest::addRow("inline only") << u"a<i>b</i>c<span>d</span>"_s << u"abcd"_s;
        QTest::addRow("stray >") << u"a > b"_s << u"a  b"_s;
        QTest::addRow("unclosed <") << u"keep<lost to the end"_s << u"keep"_s;
        QTest::addRow("hex entity") << u"It&#x27;s"_s << u"It's"_s;
        QTest::addRow("decimal entities") << u"&#65;&#066;C"_s << u"ABC"_s;
        QTest::addRow("not a number") << u"a&#abc;b"_s << u"ab"_s;
        QTest::addRow("entity inside markup") << u"<i>&#039;x&#039;</i>"_s << u"'x'"_s;
        QTest::addRow("plain") << u"Nothing here"_s << u"Nothing here"_s;
    }
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StripTagsAndDecode(text), expected);
    }

    // Because sanitising runs before decoding, &#91; turns into a raw "[" that is never escaped to
    // \91\. The literal quote, present before decoding, does become \34\.
    void cleanText()
    {
        SanitiseOptions o;
        // Sanitised first, so a decoded entity is not sanitised again.
        // The closed paragraph leaves its blank before the escaped break.
        QCOMPARE(CleanText(u"<p>Tom &amp; \"Jerry\"</p>\n&#91;x&#93;"_s, o),
                 u"Tom & \\34\\Jerry\\34\\ \\13\\[x]"_s);
    }

    // A limited description stops reading early; these are the texts where
    // only the rest of the text decides how its start comes out.
    void descriptionLimit_data()
    {
        // The limit counts characters of the finished text; a cut text gains "...". In the second
        // row 600 leading zeros still decode to "A", so "abcAdefgh" cut at 5 is "abcAd...". An
        // entity that never closes stays as literal text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString far(600, u'x');
        QTest::addRow("entity closed far away is deleted")
            << u"abc&#"_s + far + u";def"_s << 10 << u"abcdef"_s;
        QTest::addRow("entity closed far away is decoded")
            << u"abc&#"_s + QString(600, u'0') + u"65;defgh"_s << 5 << u"abcAd..."_s;
        QTest::addRow("entity never closed stays") << u"ab&#12"_s + far << 6 << u"ab&#12..."_s;
        QTest::addRow("unclosed markup drops the rest") << u"keep<"_s + far << 10 << u"keep"_s;
        QTest::addRow("markup closed far away")
            << u"ke<"_s + far + u">ep going"_s << 6 << u"keep g..."_s;
        // Trace: &#38; decodes to "&", so "&#35;" appears and decodes to "#". The held "&" then
        // meets "#66;" and becomes "B", giving "aBx", cut at 2 to "aB...".
        QTest::addRow("decoded # joins a held &") << u"a&&#38;#35;66;x"_s << 2 << u"aB..."_s;
        QTest::addRow("decoded break at the cut") << u"ab&#13;&#10;cd"_s << 3 << uR"(ab\...)"_s;
        // A result exactly as long as the limit gets no "...".
        QTest::addRow("exactly the limit") << u"abc&amp;"_s << 4 << u"abc&"_s;
        QTest::addRow("zero limit") << u"abc"_s << 0 << u"..."_s;
        QTest::addRow("no limit") << u"[a]"_s + far << -1 << uR"(\91\a\93\)"_s + far;
        // A cut at 3 would end on the high surrogate of the emoji, so the cut backs off to 2.
        QTest::addRow("half a pair at the cut")
            << u"ab"_s + QString::fromUcs4(U"\U0001F600") + u"cd"_s << 3 << u"ab..."_s;
    }
    void descriptionLimit()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        // Line feeds are kept; only the limit varies.
        QCOMPARE(DescriptionText(text, SanitiseOptions(), false, limit), expected);
    }

    // The description is cleaned in one pass that may stop early; it must
    // give what the separate steps give, for any text and settings.
    void descriptionMatchesStepByStep()
    {
        // Fragments of entities, tags, breaks, the marker, an astral character and a lone high
        // surrogate. Joined at random, they form entities and tags that span piece boundaries.
        const QStringList pieces = {
            u"a"_s,
            u"b"_s,
            u"1"_s,
            u"3"_s,
            u"6"_s,
            u"x"_s,
            u";"_s,
            u"#"_s,
            u"&"_s,
            u"&#"_s,
            u"&amp;"_s,
            u"amp;"_s,
            u"<"_s,
            u">"_s,
            u"<br/>"_s,
            u"<P>"_s,
            u"</li>"_s,
            u"<b>"_s,
            u" "_s,
            u"_"_s,
            u"\r"_s,
            u"\n"_s,
            u"\r\n"_s,
            u"\t"_s,
            u"\""_s,
            u"["_s,
            u"]"_s,
            u"–"_s,
            u"é"_s,
            u"東"_s,
            u"&#38;"_s,
            u"&#35;"_s,
            u"&#10;"_s,
            u"&#13;"_s,
            u"&#x1F600;"_s,
            u"&#34;"_s,
            u"&#91;"_s,
            u"&#60;"_s,
            u"&#0;"_s,
            QString::fromUtf16(kAmpMarker),
            QString::fromUcs4(U"\U0001F600"),
            QString(QChar(0xD83D)),
        };
        struct Variant
        {
            const char *name;
            SanitiseOptions options;
        };
        QList<Variant> variants;
        variants.append({"defaults", SanitiseOptions()});
        SanitiseOptions ascii;
        ascii.unicode = false;
        ascii.bracketReplacement = false;
        variants.append({"ASCII, brackets kept", ascii});
        // This and the variants below put markup, entity openers or control characters into the
        // replacements, so that text produced by a replacement meets the later stripping and
        // decoding.
        SanitiseOptions markup;
        markup.quoteReplacement = u"[q–]"_s;
        markup.newLineReplacement = u"<br>"_s;
        variants.append({"replacements with markup", markup});
        SanitiseOptions entities;
        entities.quoteReplacement = u"&amp;"_s;
        entities.newLineReplacement = u"&#"_s;
        variants.append({"replacements with entities", entities});
        SanitiseOptions substituted;
        substituted.substitutions = {{u"x"_s, u"&#"_s}, {u"b"_s, u"<"_s}, {u"&"_s, u"_"_s}};
        variants.append({"substitutions", substituted});
        SanitiseOptions controls;
        controls.newLineReplacement = u"\r|\n"_s;
        variants.append({"control characters in the break", controls});

        // The reference path. It always cleans the whole text and cuts at the end, so any early
        // stop in DescriptionText must not change the outcome.
        auto stepByStep = [](const QString &text, const SanitiseOptions &o, bool dropLineFeeds,
                             int limit) {
            QString d = CleanText(text, o);
            if (dropLineFeeds)
                d.remove(u'\n');
            d = SettleDecoded(d, o);
            if (limit >= 0 && d.size() > limit) {
                qsizetype cut = limit;
                // Never keeps half a surrogate pair; e.g. limit 3 on "ab" followed by an emoji
                // keeps only "ab".
                if (cut > 0 && d.at(cut - 1).isHighSurrogate())
                    --cut;
                d = d.left(cut) + u"..."_s;
            }
            return d;
        };

        // A fixed seed, so a failing text comes back on every run.
        QRandomGenerator random(20240315);
        for (const Variant &v : std::as_const(variants)) {
            // Each variant gets 400 texts of up to 39 pieces. Each text is checked with and
            // without line-feed removal at seven limits.
            for (int round = 0; round < 400; ++round) {
                QString text;
                const int count = random.bounded(40);
                for (int i = 0; i < count; ++i)
                    text += pieces[random.bounded(int(pieces.size()))];
                for (bool dropLineFeeds : {false, true}) {
                    for (int limit : {-1, 0, 1, 2, 5, 12, 40}) {
                        const QString expected = stepByStep(text, v.options, dropLineFeeds, limit);
                        const QString actual =
                            DescriptionText(text, v.options, dropLineFeeds, limit);
                        if (actual != expected)
                            QFAIL(qPrintable(u"%1, limit %2, drop %3: %4 gave %5, not %6"_s.arg(
                                QString::fromLatin1(v.name), QString::number(limit),
                                QString::number(dropLineFeeds), text.toHtmlEscaped(),
                                actual.toHtmlEscaped(), expected.toHtmlEscaped())));
                    }
                }
            }
        }
    }

    // From the document's bytes only the start of a long description is
    // decoded; that must not change the outcome, whatever the bytes are.
    void descriptionFromBytesMatchesDecoded()
    {
        // Valid multi-byte UTF-8 sits beside truncated sequences and invalid bytes. Long runs make
        // many texts exceed the limits, so the prefix decoding is actually exercised.
        const QList<QByteArray> pieces = {
            "a",
            "b c",
            "1",
            ";",
            "#",
            "&",
            "&#",
            "&amp;",
            "amp;",
            "<",
            ">",
            "<br/>",
            "_",
            "\r\n",
            "\n",
            "\"",
            "[",
            "&#38;",
            "&#35;",
            "&#10;",
            "&#x1F600;",
            "&#60;",
            "\xC3\xA9",
            "\xE2\x80\x93",
            "\xF0\x9F\x98\x80",
            "\xC3",
            "\xE2\x82",
            "\xFF",
            "\x80",
            "\xF0\x9F",
            "_T_E_M_P_T_A_G_",
            QByteArray(40, 'x'),
            QByteArray(30, ' '),
        };
        SanitiseOptions ascii;
        ascii.unicode = false;
        QRandomGenerator random(1990);
        for (const SanitiseOptions &o : {SanitiseOptions(), ascii}) {
            for (int round = 0; round < 300; ++round) {
                QByteArray bytes;
                const int count = random.bounded(200);
                for (int i = 0; i < count; ++i)
                    bytes += pieces[random.bounded(int(pieces.size()))];
                for (bool dropLineFeeds : {false, true}) {
                    for (int limit : {-1, 0, 1, 5, 40, 200}) {
                        // The reference decodes every byte with QString::fromUtf8 before cleaning.
                        // DescriptionTextUtf8 must match it even where invalid or cut-off
                        // sequences sit near the part it decodes.
                        const QString decoded = QString::fromUtf8(bytes);
                        QString expected = CleanText(decoded, o);
                        if (dropLineFeeds)
                            expected.remove(u'\n');
                        expected = SettleDecoded(expected, o);
                        if (limit >= 0 && expected.size() > limit) {
                            qsizetype cut = limit;
                            if (cut > 0 && expected.at(cut - 1).isHighSurrogate())
                                --cut;
                            expected = expected.left(cut) + u"..."_s;
                        }
                        // Takes the raw bytes; the step-by-step result above is the expected
                        // value.
                        const QString actual = DescriptionTextUtf8(bytes, o, dropLineFeeds, limit);
                        if (actual != expected)
                            QFAIL(qPrintable(u"limit %1, drop %2: %3 gave %4, not %5"_s.arg(
                                QString::number(limit), QString::number(dropLineFeeds),
                                QString::fromLatin1(bytes.toHex()), actual, expected)));
                    }
                }
            }
        }
    }

    // Every occurrence of the separator, matched regardless of case, including non-ASCII letters,
    // becomes one blank. An empty separator leaves the name as it is.
    void blankOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::addRow("comma blank") << u"Foo, Bar"_s << u", "_s << u"Foo Bar"_s;
        QTest::addRow("ignores case")
            << u"Rock and Roll AND Co"_s << u" AND "_s << u"Rock Roll Co"_s;
        QTest::addRow("escape separator") << u"A\\13\\B"_s << u"\\13\\"_s << u"A B"_s;
        QTest::addRow("empty separator") << u"Foo, Bar"_s << QString() << u"Foo, Bar"_s;
        QTest::addRow("absent") << u"Foo Bar"_s << u", "_s << u"Foo Bar"_s;
        QTest::addRow("non-ASCII ignores case") << u"Fooäbar"_s << u"Ä"_s << u"Foo bar"_s;
    }
    void blankOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(BlankOutSeparator(name, separator), expected);
    }
};

// Runs the tests with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestSanitise)
#include "tst_sanitise.moc"
