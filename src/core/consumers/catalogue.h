#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tabulon {

class RunControl;
struct Session;
struct Settings;

// The collection catalogue: a folder that shows the result's games as a web
// page with search, filters, sorting and a card per game, offline from
// file:// or as it is on any static web host. The folder holds
//
//   index.html, catalogue.js, catalogue.css   the page, our own, the same for every catalogue
//   data.js                                    the games, a script assigning one JSON object
//   pics/<key>.jpg                             the pictures reduced to thumbnails
//
// The page reads every value as text (it builds its elements with
// textContent), and the data file is escaped so that no value can end the
// script it sits in.

// What the writer takes from the settings.
struct CatalogueOptions
{
    // Separators of the list columns as the loader wrote them.
    QString categorySeparator;
    QString mechanicSeparator;
    QString expansionSeparator;
    // The player-count marks: "best" and "recommended" (a best count is
    // recommended too).
    QString markBest;
    QString markReco;
    // The site's game page address; a game's link is this and its numeric
    // ID. Empty when the setting is not an http(s) address.
    QString gamePage;
    // Where picture paths without a folder are looked for.
    QString pictureFolder;

    static CatalogueOptions fromSettings(const Settings &settings);
};

// The largest side of a thumbnail, in pixels.
inline constexpr int kCatalogueThumbSide = 320;

// The games of a result file as the page reads them. pictures[i] is the
// picture file of games[i] (empty when it has none); the writer fills in
// each game's "img" once its thumbnail is made.
struct CatalogueData
{
    QJsonObject meta; // everything but the games: columns present, lists, page address
    QList<QJsonObject> games;
    QStringList pictures;
    int skipped = 0; // lines without a numeric ID, or a game seen before
};

// Reads the result lines (header first) by column name. A column that is
// missing leaves its values out and its flag in meta["cols"] false, so the
// page hides the filter that would need it. Expansions whose base game is
// among the games are listed in the base game's "xs".
CatalogueData BuildCatalogueData(const QStringList &resultLines, const CatalogueOptions &options);

// The data file's bytes: a script that assigns the object to
// window.TABULON_CATALOGUE. "<", ">", "&", U+2028 and U+2029 are written as
// \u escapes, so no value can close the script or start markup.
QByteArray CatalogueScript(const QJsonObject &data);

// The name of a picture's thumbnail, "pics/<key>.jpg": the key changes
// when the source file does (its path, size or time), so a thumbnail of an
// unchanged source is reused from the catalogue being replaced. Empty when
// the file does not exist.
QString CatalogueThumbName(const QString &source);

// A folder the catalogue may be written to: missing, empty, or an earlier
// catalogue (its index.html and catalogue.js are there).
bool CatalogueFolderUsable(const QString &folder, QString *why = nullptr);

// The catalogue's folder when none is named: "catalogue" beside the result file.
QString DefaultCatalogueFolder(const Session &session);

struct CatalogueOutcome
{
    bool ok = false;
    QString folder;     // where it went
    QString page;       // its index.html
    int games = 0;      // games on the page
    int pictures = 0;   // thumbnails in the folder
    int reused = 0;     // of them, taken over from the catalogue replaced
    int unreadable = 0; // picture files that could not be read
};

// Writes the catalogue of the result file to folder (empty: the default).
// The folder is built aside and put in place only when complete, so a
// failed or stopped export leaves the catalogue that was there as it was.
// Thumbnails are made on every core. Messages: "Result file not found",
// "An error occurred loading game data" (no game line), a folder that holds
// other files, a write failure with its reason; a stop tells nothing.
CatalogueOutcome RunCatalogueExport(Session &session, RunControl &run,
                                    const QString &folder = QString());

} // namespace tabulon
