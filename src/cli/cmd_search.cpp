// The search command: the site's name search, as the search dialog shows it.

#include "clicommon.h"
#include "commands.h"
#include "consolerun.h"
#include "lists/othersources.h"
#include "site/downloader.h"
#include "state/session.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runSearch(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Searches the site's games by name and prints ID, name and year of each game found, "
        "tab-separated, one a line."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    parser.addPositionalArgument(u"text"_s, u"The name searched (in quotes when it holds "
                                            "blanks)."_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    // A text of only blanks counts as no text, so an argument of spaces is refused with exit 2
    // like a missing one.
    if (parser.positionalArguments().size() != 1 ||
        parser.positionalArguments().first().trimmed().isEmpty()) {
        err << "Give one search text (in quotes when it holds blanks)." << Qt::endl;
        return 2;
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;

    ConsoleRunControl run(err);
    CommandDownloader downloader(session, run);
    std::optional<QList<SearchHit>> hits;
    // Two failure paths: a DownloadError carries its own message, while an empty optional means no
    // result came back without an exception; both exit 1.
    try {
        hits = SearchGames(session, run, downloader.get(), parser.positionalArguments().first());
    } catch (const DownloadError &error) {
        err << error.message() << Qt::endl;
        return 1;
    }
    if (!hits) {
        err << "The search could not be had from the site." << Qt::endl;
        return 1;
    }
    // Hits go to out and the count goes to err, so out holds only the tab-separated lines; zero
    // hits still exit 0.
    for (const SearchHit &hit : *hits)
        out << hit.id << '\t' << hit.name << '\t' << hit.year << Qt::endl;
    err << "Games found: " << hits->size() << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
