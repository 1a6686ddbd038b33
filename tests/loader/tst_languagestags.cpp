/*
 * Checks two kinds of side data for a game: the languages of its published versions and its tags.
 * Downloads go through a FakeDownloader that maps URLs to bodies and records requests, and each
 * document is cached under xml in the temporary home. The languages tests check the year each
 * language carries and reading from the cache. The tags tests parse many broken or odd documents,
 * then download, cache and format the tags as a field.
 */
#include "fakedownloader.h"
#include "fakerun.h"
#include "loader/languages.h"
#include "loader/tags.h"
#include "site/endpoints.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GameSideData::Tags)

// The languages of the published versions and the tags.
class TestLanguagesTags : public QObject
{
    Q_OBJECT

private slots:
    void languagesCarryTheYear()
    {
        TempFolder home;
        Session session(home.path());
        // The separator is "|"; the expected text shows each separator followed by a space.
        session.settings.sepa_expansion = u"|"_s;
        FakeRunControl run;
        FakeDownloader site;
        site.bodies.insert(VersionsUrl(session.site, 13),
                           fixture(u"loader/side/versions_13.xml"_s));
        // The French edition has no year: it takes 2015 from the version
        // before it. Repeats stay.
        const QString expected = u"German (2015)| French (2015)| English (2015)| German (1995)"_s;
        // The first call downloads the versions document and caches it as xml/000013_V.xml.
        QCOMPARE(DownloadLanguages(session, run, site, 13), expected);
        QVERIFY(QFile::exists(home.file(u"xml/000013_V.xml"_s)));
        // The second time from the cache, in every genre.
        session.settings.genre = Genre::RPGs;
        // After the switch to RPGs the request count stays 1, so the cached languages file is
        // used.
        QCOMPARE(DownloadLanguages(session, run, site, 13), expected);
        QCOMPARE(site.requests.size(), 1);
        // No document: no languages.
        QCOMPARE(DownloadLanguages(session, run, site, 14), QString());
    }

    void languagesBeforeAnyYear()
    {
        pugi::xml_document doc;
        QVERIFY(doc.load_string(
            "<items><item><versions>"
            "<item><link type=\"language\" value=\"Dutch\"/><link type=\"boardgamepublisher\" "
            "value=\"999 Games\"/><yearpublished value=\"2003\"/>"
            "<link type=\"language\" value=\"Say &quot;hi&quot;\"/></item>"
            "</versions></item></items>"));
        // Dutch comes before any year, so it gets none. The escaped double quotes in "Say "hi""
        // become apostrophes, and that language takes 2003.
        QCOMPARE(LanguagesText(doc.document_element(), u"\\13\\"_s),
                 u"Dutch\\13\\ Say 'hi' (2003)"_s);
    }

    void tags_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("site");
        QTest::addColumn<QStringList>("mine");
        // Each row gives the document, the expected site tags and the expected user tags.
        QTest::addRow("the site's and mine")
            << fixture(u"loader/side/tags_13.json"_s)
            << QStringList{u"Trading"_s, u"Family Gateway Game"_s, u"Dice Rolling"_s}
            << QStringList{u"Own"_s, u"Caf\u00e9 shelf"_s};
        QTest::addRow("without mytags: the site's only")
            << QByteArray(R"({"globaltags":[{"rawtag":"Euro","tag":"euro"},{"rawtag":"Ships"}]})")
            << QStringList{u"Euro"_s, u"Ships"_s} << QStringList();
        QTest::addRow("empty mytags")
            << QByteArray(R"({"globaltags":[{"rawtag":"Euro"}],"mytags":[]})")
            << QStringList{u"Euro"_s} << QStringList();
        // A UTF-8 byte-order mark before the JSON is skipped.
        QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       R"({"mytags":[{"rawtag":"Mine"}]})")
                                         << QStringList() << QStringList{u"Mine"_s};
        // The lone byte E9 is not valid UTF-8, and it is read as Windows-1252 é.
        QTest::addRow("Windows-1252") << QByteArray("{\"globaltags\":[{\"rawtag\":\"Caf\xE9\"}]}")
                                      << QStringList{u"Caf\u00e9"_s} << QStringList();
        // The escaped quote becomes an apostrophe and the newline becomes a space, so a tag cannot
        // break the output line.
        QTest::addRow("escapes that would split the line")
            << QByteArray(R"({"globaltags":[{"rawtag":"a\u0022b\nc"}]})") << QStringList{u"a'b c"_s}
            << QStringList();
        QTest::addRow("not JSON") << QByteArray("<html><body>Service unavailable</body></html>")
                                  << QStringList() << QStringList();
        QTest::addRow("truncated")
            << fixture(u"loader/side/tags_13.json"_s).left(60) << QStringList() << QStringList();
        // 1,000,000 copies of the 5-byte opening make 5 MB of nesting; it must give empty lists.
        QTest::addRow("5 MB of nested braces")
            << QByteArray(R"({"a":)").repeated(1000000) << QStringList() << QStringList();
        QTest::addRow("empty") << QByteArray() << QStringList() << QStringList();
    }
    void tags()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, site);
        QFETCH(QStringList, mine);
        const GameSideData::Tags tags = ParseTags(document);
        QCOMPARE(tags.site, site);
        QCOMPARE(tags.user, mine);
    }

    void tagsDownloadAndField()
    {
        TempFolder home;
        Session session(home.path());
        session.settings.genre = Genre::RPGs;
        FakeDownloader site;
        site.bodies.insert(TagsUrl(session.site, 13), fixture(u"loader/side/tags_13.json"_s));
        // With genre RPGs the tags are cached as rpg000013_tag.txt.
        const GameSideData::Tags tags = DownloadTags(session, site, 13);
        QVERIFY(QFile::exists(home.file(u"xml/rpg000013_tag.txt"_s)));
        // Each tag is wrapped in angle brackets and joined by ", ", and the whole field is in
        // double quotes; no tags give just "".
        QCOMPARE(TagsField(tags.site, session.settings),
                 u"\"<Trading>, <Family Gateway Game>, <Dice Rolling>\""_s);
        QCOMPARE(TagsField(tags.user, session.settings), u"\"<Own>, <Caf\u00e9 shelf>\""_s);
        QCOMPARE(TagsField({}, session.settings), u"\"\""_s);
        // A document that cannot be had gives no tags.
        QVERIFY(DownloadTags(session, site, 14).site.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLanguagesTags)
#include "tst_languagestags.moc"
