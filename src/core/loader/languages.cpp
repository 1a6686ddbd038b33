/*
 * Builds a game's language text from its versions document. The document is downloaded or taken
 * from the cache, cleaned and parsed, and each language link of each version is collected with the
 * most recent year seen.
 */
#include "loader/languages.h"

#include "loader/pagewalk.h"
#include "loader/sidetext.h"
#include "site/cache.h"
#include "site/cachenames.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon {

QString LanguagesText(pugi::xml_node root, const QString &separator)
{
    const QString joiner = separator + u' ';
    QString out;
    bool first = true;
    QString year;
    bool haveYear = false;
    for (pugi::xml_node item : root.children("item")) {
        for (pugi::xml_node versions : item.children("versions")) {
            for (pugi::xml_node version : versions.children("item")) {
                for (pugi::xml_node child : version.children()) {
                    const QByteArrayView name(child.name());
                    if (name == "yearpublished" && child.attribute("value")) {
                        year = side::FileText(child, "value");
                        haveYear = true;
                    } else if (name == "link" &&
                               QByteArrayView(child.attribute("type").value()) == "language" &&
                               child.attribute("value")) {
                        // The first entry gets no joiner, so a single language is just its text.
                        // With separator ";", two versions with year 2010 listing English then
                        // German give "English (2010); German (2010)".
                        if (!first)
                            out += joiner;
                        first = false;
                        out += side::FileText(child, "value");
                        if (haveYear)
                            out += u" ("_s + year + u')';
                    }
                }
            }
        }
    }
    return out;
}

QString DownloadLanguages(Session &session, RunControl &run, Downloader &downloader, qint64 id)
{
    const Settings &s = session.settings;
    const QString file = VersionsCacheFileName(s.xmlpath, id);
    // FetchOptional turns only a document the site cannot give into an empty field; any other
    // download error leaves this function as an exception. The check accepts only a file whose
    // root is items.
    if (!FetchOptional([&] {
            return FetchCached(downloader, VersionsUrl(session.site, id), file, s,
                               [](const QString &f) { return IsXmlDocumentOf(f, "items"); });
        }))
        return QString();
    // Cleaned before parsing, the same step WalkPages applies to each page.
    CleanDownloadedFile(file, s.save_unicode, true, session.timeStart);
    TDMXML xml(run, downloader);
    return LanguagesText(xml.GetZeroNode(file), s.sepa_expansion);
}

} // namespace tabulon
