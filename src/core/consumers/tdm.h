#pragma once

#include "consumers/datatable.h"
#include "consumers/report.h"

#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;

// What a games-table load tells beyond whether the table ended up active.
struct GamesLoadReport
{
    bool stopped = false; // Stop was pressed: the table is empty and inactive
    QString error;        // a picture that could not be decoded ended the load
};

// The one home of the consumers' tables: the games table (a column-typed
// copy of the result file), the prices table and the spreadsheet table,
// each with the flag that says it holds the current result file. The game
// loader's front ends clear the flags (ClearLoaded) whenever a new result
// file is written, so that each consumer reads the file again the next time.
//
// Consumers find the games table's columns by header name
// (tbGames.columnIndex("name")), read typed values (tbGames.value / text),
// walk the rows in the table's current order (rowCount, setCurrentRow,
// setSortKeys) and ask for pictures when they draw them (tbGames.picture),
// which keeps a 10,000-game table from holding 10,000 bitmaps.
//
// Further tables and the report's elements join this class as the consumers
// that own them are built.
class GameLines;

class TDM
{
public:
    TDM() = default;
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Set by the caller before a load: gets the progress of every load, and,
    // while its in-progress flag is set when a load starts, can stop it.
    RunControl *ProgressBar = nullptr;
    bool GamesLoaded = false;
    bool PricesLoaded = false;
    bool ExcelLoaded = false;
    // The loaded prices (LoadPrices): their sum, how many are not zero, and
    // the price list's name filter in upper case.
    double PriceSum = 0;
    int PriceNum = 0;
    QString PriceFilter;
    int PriceCnt() const { return tbPrices.rowCount(); }

    DataTable tbGames;
    DataTable tbPrices;
    DataTable tbExcel;

    // Where picture paths without a folder are looked for; empty: the
    // process's working folder.
    QString pictureFolder;

    // (Re)builds the games table from the result file at sResult: one Text
    // column per header name, a Picture column for "image" and "qrcode"
    // (names as written, case included); each text value unescaped ("\34\"
    // a double quote, "\13\" ", ") and, unless bHTML, its HTML entities
    // decoded. A picture cell keeps its path when the file exists, has the
    // extension ".jpg" or ".png" (".png" only for "qrcode"; written exactly
    // so, case included) and its header reads as such a picture; otherwise
    // it is empty. Values beyond the header's names are ignored.
    //
    // Returns whether the table ended up active: a file with a header and at
    // least one more line. GamesLoaded is true afterwards, except when a
    // picture that exists could not be decoded (the load ends there, with
    // the rows so far, and report->error says why) or the load was stopped
    // (the table is then empty).
    bool LoadGames(const QString &sResult, bool bHTML, GamesLoadReport *report = nullptr);
    // The same from lines already read (the game list in memory).
    bool LoadGamesLines(const QStringList &lines, bool bHTML, GamesLoadReport *report = nullptr);

    // The spreadsheet table: one column per header name; a value of digits,
    // points and blanks that reads as a number is a number (except in the
    // columns of ID lists, ExcelKeepsText), any other value text with its
    // escapes and entities decoded. ExcelLoaded is true afterwards unless
    // the load was stopped. Defined in exports.cpp.
    bool LoadExcel(const QString &sResult);

    // The prices table: "id", "name" and "price" in the header's order, a row
    // per game whose id is an integer and whose price reads as an amount.
    // False, with the reason in *error when it is not just an empty file
    // (a result without a "price" column), when no table came of it.
    // Defined in prices.cpp.
    bool LoadPrices(const QString &sResult, QString *error = nullptr);

    // The id / name of the current row: iTable 1 reads the prices table, any
    // other value the games table. 0 / empty when that table is inactive or
    // has no rows (and 0 when the id is not an integer).
    qint64 GetGameID(int iTable) const;
    QString GetGameName(int iTable) const;

    // The result column with the data for n players: "<n>player".
    static QString Field_Player(int n);

    // The report's element condition for the games table's current row.
    bool Report_Condition(const QString &condition) const;

    // --- the printed report (report.h; defined in report.cpp) ---------------------
    ReportDefinition Report;
    // A new print: PDF to sFilename or the preview; the detail band empty
    // in height and the header and footer texts emptied. The page set-up
    // and the elements stay.
    void Report_Init(bool bPDF, const QString &sFilename);
    // Sets the games table's order; false, with the reason, when the
    // order text is malformed or names an unknown column.
    bool Report_setSort(const QString &sPara, QString *error);
    void Report_setHeaders(const QString &sParaL, const QString &sParaC, const QString &sParaR);
    void Report_setFooters(const QString &sParaL, const QString &sParaC, const QString &sParaR);
    void Report_setPage(float w, float h, float ml, float mr, float mt, float mb,
                        const QString &sOri);
    // False, with the reason, when a colour is not "#RRGGBB"; nothing is added then.
    bool Report_textAdd(float x, float y, float w, float h, const QString &sField,
                        const QString &sFont, const QString &sFontCol, const QString &sBackCol,
                        const QString &sFilter, int iFontSize, QString *error);
    bool Report_shapeAdd(float x, float y, float w, float h, const QString &sKind,
                         const QString &sBorderCol, const QString &sInnerCol,
                         const QString &sFilter, int iWidth, QString *error);
    void Report_imageAdd(float x, float y, float w, float h, const QString &sField,
                         const QString &sFilter);
    void Report_textClear();
    void Report_shapeClear();
    void Report_imageClear();
    void Report_clearAll()
    {
        Report_textClear();
        Report_shapeClear();
        Report_imageClear();
    }
    // For the current row: whether an element prints, and what a fixed
    // text prints (its field references replaced by the game's values).
    bool Report_Visible(const TObjectStringMulti &obj) const;
    QString Report_LabelText(const ReportText &label) const;

    // A new result file was written: every table is read again when next used.
    void ClearLoaded()
    {
        GamesLoaded = false;
        PricesLoaded = false;
        ExcelLoaded = false;
    }

private:
    bool loadGames(GameLines &lines, bool bHTML, GamesLoadReport *report);
    const DataTable &selected(int iTable) const { return iTable == 1 ? tbPrices : tbGames; }
};

} // namespace tabulon
