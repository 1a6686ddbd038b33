// The print template on arbitrary input: every line is obeyed on a small
// games table, then the report is laid out.
#include "consumers/report.h"
#include "consumers/reportrender.h"
#include "consumers/tdm.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QLocale comma(QLocale::German, QLocale::Germany);
    static const QLocale dot = QLocale::c();
    // Odd sizes run under German number formats, with comma decimals, and even sizes under the C
    // locale, so the template's numbers are read both ways.
    QLocale::setDefault(size % 2 ? comma : dot);
    // The table is built once for the whole run, so each input starts the report with Report_Init
    // and clears the report and its page at the end.
    static tabulon::TDM *dm = [] {
        auto *table = new tabulon::TDM;
        table->LoadGamesLines({QStringLiteral("id,name,yearpublished"), QStringLiteral("1,A,2001"),
                               QStringLiteral("2,b,1995")},
                              false);
        return table;
    }();

    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    dm->Report_Init(true, QString());
    tabulon::RunReportTemplate(*dm, lines);
    const tabulon::ReportLayout layout = tabulon::LayoutReport(*dm);
    // Each row is made current in turn, so every visible label's text is worked out against that
    // game's values.
    for (int row = 0; row < dm->tbGames.rowCount(); ++row) {
        dm->tbGames.setCurrentRow(row);
        for (const tabulon::ReportText &label : dm->Report.lsLabel)
            if (dm->Report_Visible(label.obj))
                dm->Report_LabelText(label);
    }
    dm->Report_clearAll();
    dm->Report.page = tabulon::ReportPage();
    Q_ASSERT(layout.pageCount() >= 1);
    return 0;
}
