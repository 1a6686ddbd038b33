/*
 * Prints the result file's price table. TDM loads the prices with the console run control standing
 * in as its progress bar, each row prints as ID, name and a two-decimal price, and a closing line
 * gives the total and the share of games with a price.
 */
#include "commands.h"

#include "clicommon.h"
#include "common/textutil.h"
#include "consolerun.h"
#include "consumers/prices.h"
#include "consumers/tdm.h"

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runPrices(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the price list of the result file (loaded with \"Price info\"): ID, name and "
        "price in the main currency, tab-separated, then the total and the share of games "
        "with a price."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    if (const auto code = ParseCommandLine(parser, arguments, out, err, false))
        return *code;
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    const QString resultFile = ExistingResultFile(session, err);
    if (resultFile.isEmpty())
        return 1;
    ConsoleRunControl run(err);
    // The run is marked in progress before the load. After a failed load, a run no longer in
    // progress ends with code 1 and no message; otherwise the loader's error, or a general one
    // when it is empty, is written.
    run.setInProgress(true);
    TDM dm;
    dm.ProgressBar = &run;
    QString error;
    if (!dm.LoadPrices(resultFile, &error)) {
        if (!run.inProgress())
            return 1;
        err << (error.isEmpty() ? u"An error occurred loading game data"_s : error) << Qt::endl;
        return 1;
    }
    const DataTable &table = dm.tbPrices;
    // The column indexes are looked up by name once and then used for every row.
    const int id = table.columnIndex(u"id");
    const int name = table.columnIndex(u"name");
    const int price = table.columnIndex(u"price");
    for (int r = 0; r < table.rowCount(); ++r)
        out << table.text(r, id) << '\t' << table.text(r, name) << '\t'
            << FixedPoint2(table.value(r, price).toDouble()) << '\n';
    // The total is labelled with the first entry of the curr setting; PriceShareText turns the
    // priced count against the whole count into the share text.
    out << "Total: " << session.settings.curr[0] << ' ' << FixedPoint2(dm.PriceSum) << " ("
        << dm.PriceNum << " of " << dm.PriceCnt() << " games with a price, "
        << PriceShareText(dm.PriceNum, dm.PriceCnt()) << ')' << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
