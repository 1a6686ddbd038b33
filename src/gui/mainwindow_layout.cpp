// The actions, the controls and their arrangement. Nothing here acts: the
// behaviour is wired in the files of each responsibility.

#include "consumers/gamelist.h"
#include "controls.h"
#include "gamelistview.h"
#include "lists/idlistpanel.h"
#include "lists/listloaderpanel.h"
#include "mainwindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// Fixed widths, in pixels, of the id list, options and game list columns; the game list view gets
// the height as its minimum.
constexpr int kIdListWidth = 220;
constexpr int kOptionsWidth = 560;
constexpr int kGameListWidth = 440;
constexpr int kListHeight = 560;

// A page of the options: its groups in two columns.
QWidget *page(const QList<QWidget *> &left, const QList<QWidget *> &right)
{
    auto *widget = new QWidget;
    auto *columns = new QHBoxLayout(widget);
    // Looping over pointers to the two lists builds both columns with the same code, left column
    // first.
    for (const auto *side : {&left, &right}) {
        auto *column = new QVBoxLayout;
        for (QWidget *w : *side)
            column->addWidget(w);
        column->addStretch(1);
        columns->addLayout(column, 1);
    }
    return widget;
}

} // namespace

// Each action comes from addCommand, which also adds it to the window for its shortcut and to the
// busy targets. This must run before buildLayout, whose panels put these actions on buttons and in
// the sort menu.
void TfrmMain::buildActions()
{
    actProfileSave = addCommand(u"actProfileSave"_s, u"Save profile"_s);
    actClose = addCommand(u"actClose"_s, u"&Close"_s, u"Alt+F4"_s);
    actDateEdit = addCommand(u"actDateEdit"_s, u"Date range (plays)"_s);
    actRemoveDup = addCommand(u"actRemoveDup"_s, u"Remove duplicates"_s);
    // The four sort actions are tied to their GameListSort values in connectGameListCommands and
    // are shown in the Sort button's menu.
    actResSortID = addCommand(u"actResSortID"_s, u"by ID"_s);
    actResSortName = addCommand(u"actResSortName"_s, u"by name"_s);
    actResSortYear = addCommand(u"actResSortYear"_s, u"by year"_s);
    actResSortRank = addCommand(u"actResSortRank"_s, u"by rank"_s);
    actSepaEdit = addCommand(u"actSepaEdit"_s, u"Special characters"_s);
    actStart = addCommand(u"actStart"_s, u"Load &games"_s, u"Alt+G"_s);
    actRunCartomat = addCommand(u"actRunCartomat"_s, u"&Run Cartomat"_s, u"Alt+R"_s);
}

void TfrmMain::buildLayout()
{
    // Three columns side by side (id list, options with the command bar, game list) sit above the
    // status line.
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);

    auto *columns = new QHBoxLayout;
    // The panel takes the command host, so m_host must already exist when this runs.
    m_idList = new IdListPanel(*m_host);
    m_idList->setFixedWidth(kIdListWidth);
    columns->addWidget(m_idList);

    auto *middle = new QVBoxLayout;
    // A fixed width, so the window keeps its width whichever tab is shown.
    tabOptions = new QTabWidget;
    tabOptions->setObjectName(u"tabOptions"_s);
    tabOptions->setFixedWidth(kOptionsWidth);
    // m_sources is assigned inside the list, so it is set before the tabs are added. The other
    // pages come from their own methods, which also fill the control members that bindOptions
    // binds.
    const QList<QPair<QString, QWidget *>> pages = {
        {u"Sources"_s, m_sources = new ListLoaderPanel(*m_host)},
        {u"Loading"_s, buildLoadingPage()},
        {u"Fields"_s, buildFieldsPage()},
        {u"Output"_s, buildOutputPage()}};
    // Tabs follow the list's order, and m_optionPages keeps the pages in that same order.
    for (const auto &[title, widget] : pages) {
        tabOptions->addTab(widget, title);
        m_optionPages.append(widget);
    }
    middle->addWidget(tabOptions, 1);
    middle->addWidget(buildCommandBar());
    columns->addLayout(middle);

    columns->addWidget(buildGameListPanel());
    outer->addLayout(columns, 1);
    outer->addWidget(buildStatusLine());
    // Once this is set, the window's layout is held to its size hint, so the fixed column widths
    // decide the window's width and the person cannot resize it.
    setCentralWidget(central);

    // A window of fixed size, without a maximise button.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

QWidget *TfrmMain::buildGameListPanel()
{
    auto *panel = new QWidget;
    // The panel keeps a fixed width, while the view below takes any extra height through its
    // stretch factor.
    panel->setFixedWidth(kGameListWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(controls::heading(u"Game list"_s));
    top->addStretch(1);
    // showGameList fills labCount2 with the count of games.
    labCount2 = controls::label(u"labCount2"_s);
    top->addWidget(labCount2);
    layout->addLayout(top);

    meRes = new GameListView;
    meRes->setObjectName(u"meRes"_s);
    // The model is built over the session's slResult, which the game-list commands change before
    // asking it to refresh; meRes is its parent.
    m_gameListModel = new GameListModel(m_session.slResult, meRes);
    meRes->setModel(m_gameListModel);
    meRes->setMinimumHeight(kListHeight);
    layout->addWidget(meRes, 1);

    auto *commands = new QHBoxLayout;
    // A click clears the whole list in memory through actResClearExecute.
    btnResClear = new QPushButton(u"Clear ->"_s);
    btnResClear->setObjectName(u"btnResClear"_s);
    commands->addWidget(btnResClear);
    btnResSort = new QToolButton;
    btnResSort->setObjectName(u"btnResSort"_s);
    btnResSort->setText(u"Sort"_s);
    // InstantPopup opens the menu on any click, as the button has no action of its own.
    btnResSort->setPopupMode(QToolButton::InstantPopup);
    btnResSort->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *sortMenu = new QMenu(btnResSort);
    sortMenu->addActions({actResSortID, actResSortName, actResSortYear, actResSortRank});
    btnResSort->setMenu(sortMenu);
    commands->addWidget(btnResSort);
    commands->addWidget(controls::commandButton(actRemoveDup));
    layout->addLayout(commands);

    auto *copies = new QHBoxLayout;
    // Both captions come from CopyButtonCaption for each direction, so they match what copyResult
    // and copyResultOld do.
    btnCopyResult = new QPushButton(CopyButtonCaption(GameFileCopy::ResultToOld));
    btnCopyResult->setObjectName(u"btnCopyResult"_s);
    btnCopyResultOld = new QPushButton(CopyButtonCaption(GameFileCopy::OldToResult));
    btnCopyResultOld->setObjectName(u"btnCopyResultOld"_s);
    copies->addWidget(btnCopyResult);
    copies->addWidget(btnCopyResultOld);
    layout->addLayout(copies);
    return panel;
}

// Groups of the Loading tab, which bindOptions ties to the settings and applyOptionDependencies
// enables and disables.
QWidget *TfrmMain::buildLoadingPage()
{
    QButtonGroup *gamesGroup = nullptr;
    // radioGroup returns the box that is shown, and through the out-parameter it gives the
    // QButtonGroup that bindOptions binds to the games setting.
    rgGames = controls::radioGroup(u"rgGames"_s, u"Games"_s,
                                   {u"All"_s, u"Only games"_s, u"Only expansion"_s}, &gamesGroup);
    m_gamesGroup = gamesGroup;
    cbNew = controls::checkBox(u"cbNew"_s, u"Only new games"_s);
    cbSkipOthers = controls::checkBox(u"cbSkipOthers"_s, u"Skip other types"_s);
    cbFiltered = controls::checkBox(u"cbFiltered"_s, u"Filter"_s, u"Filter games"_s);
    cbAutoLoad = controls::checkBox(u"cbAutoLoad"_s, u"Auto load games"_s);
    auto *which = new QVBoxLayout;
    // The casts give the braced list one element type, as the members are of different pointer
    // types.
    for (QWidget *w : {static_cast<QWidget *>(rgGames), static_cast<QWidget *>(cbNew),
                       static_cast<QWidget *>(cbSkipOthers), static_cast<QWidget *>(cbFiltered),
                       static_cast<QWidget *>(cbAutoLoad)})
        which->addWidget(w);

    cbOverXML = controls::checkBox(u"cbOverXML"_s, u"Reload data"_s);
    labReload = controls::label(u"labReload"_s, u"Reload data older than (days)"_s);
    speReload = new QSpinBox;
    speReload->setObjectName(u"speReload"_s);
    // Any day count from zero up is accepted; the box is enabled only while the overxml setting is
    // on.
    speReload->setRange(0, std::numeric_limits<int>::max());
    cbSingleCall = controls::checkBox(u"cbSingleCall"_s, u"Use a single call"_s);
    cbOnlyFiles = controls::checkBox(u"cbOnlyFiles"_s, u"Download only"_s);
    cbValidXML = controls::checkBox(u"cbValidXML"_s, u"Check XML valid."_s);
    cbAlwaysRetry = controls::checkBox(u"cbAlwaysRetry"_s, u"Always try again"_s);
    auto *documents = new QVBoxLayout;
    documents->addWidget(cbOverXML);
    documents->addWidget(labReload);
    documents->addWidget(speReload);
    for (QWidget *w : {cbSingleCall, cbOnlyFiles, cbValidXML, cbAlwaysRetry})
        documents->addWidget(w);

    cbCountDup = controls::checkBox(u"cbCountDup"_s, u"Count duplic."_s);
    cbCountDupRem = controls::checkBox(u"cbCountDupRem"_s, u"Rem. aft. cnt."_s);
    auto *duplicates = new QHBoxLayout;
    duplicates->addWidget(cbCountDup);
    duplicates->addWidget(cbCountDupRem);

    labWait = controls::label(u"labWait"_s, u"Calls delay (msec)"_s);
    speWait = new QSpinBox;
    speWait->setObjectName(u"speWait"_s);
    // This full range holds only until applyDisplaySwitches, which narrows it to the calls-delay
    // limits when hiddenfeature is off.
    speWait->setRange(0, std::numeric_limits<int>::max());
    // The arrows step the delay by half a second.
    speWait->setSingleStep(500);
    cbAirplane = controls::checkBox(u"cbAirplane"_s, u"Airplane mode"_s);
    cbEngineAlt = controls::checkBox(u"cbEngineAlt"_s, u"Alt. download eng."_s);
    cbCheckVer = controls::checkBox(u"cbCheckVer"_s, u"Check ver."_s);
    imgBGGpowered = new QPushButton(u"Powered by BoardGameGeek"_s);
    imgBGGpowered->setObjectName(u"imgBGGpowered"_s);
    imgBGGpowered->setFlat(true);
    imgBGGpowered->setCursor(Qt::PointingHandCursor);
    // Hidden here; applyDisplaySwitches shows it when hiddenfeature is off.
    imgBGGpowered->setVisible(false);
    auto *site = new QVBoxLayout;
    site->addWidget(labWait);
    site->addWidget(speWait);
    for (QWidget *w : {static_cast<QWidget *>(cbAirplane), static_cast<QWidget *>(cbEngineAlt),
                       static_cast<QWidget *>(cbCheckVer), static_cast<QWidget *>(imgBGGpowered)})
        site->addWidget(w);

    // Which games and Duplicates make the left column, and Game documents and Site make the right.
    return page(
        {controls::group(u"Which games"_s, which), controls::group(u"Duplicates"_s, duplicates)},
        {controls::group(u"Game documents"_s, documents), controls::group(u"Site"_s, site)});
}

QWidget *TfrmMain::buildFieldsPage()
{
    cbDescri = controls::checkBox(u"cbDescri"_s, u"With description"_s);
    cbLimitDesc = controls::checkBox(u"cbLimitDesc"_s, u"Limit description"_s);
    cbPersNam = controls::checkBox(u"cbPersNam"_s, u"Use pers. names"_s);
    cbFirstDesi = controls::checkBox(u"cbFirstDesi"_s, u"Only one designer"_s);
    cbFirstPubl = controls::checkBox(u"cbFirstPubl"_s, u"Only one publisher"_s);
    cbFirstArti = controls::checkBox(u"cbFirstArti"_s, u"Only one artist"_s);
    cbRecoBest = controls::checkBox(u"cbRecoBest"_s, u"Use rec./best info"_s);
    cbBRNdetail = controls::checkBox(u"cbBRNdetail"_s, u"B/R/N detail"_s);
    cbPrice = controls::checkBox(u"cbPrice"_s, u"Price info"_s);
    auto *data = new QVBoxLayout;
    for (QWidget *w : {cbDescri, cbLimitDesc, cbPersNam, cbFirstDesi, cbFirstPubl, cbFirstArti,
                       cbRecoBest, cbBRNdetail, cbPrice})
        data->addWidget(w);

    cbExpStatus = controls::checkBox(u"cbExpStatus"_s, u"Export status"_s);
    labFromDate = controls::label(u"labFromDate"_s, u"Load only games modified after "_s);
    // applyOptionDependencies enables the date and its label only while exp_status is set.
    dtpFromDate = new QDateEdit;
    dtpFromDate->setObjectName(u"dtpFromDate"_s);
    dtpFromDate->setCalendarPopup(true);
    cbExpUsers = controls::checkBox(u"cbExpUsers"_s, u"Export users"_s);
    auto *status = new QVBoxLayout;
    status->addWidget(cbExpStatus);
    status->addWidget(labFromDate);
    status->addWidget(dtpFromDate);
    status->addWidget(cbExpUsers);

    // The same out-parameter pattern as the games group; the images and resolution settings are
    // bound through these groups.
    QButtonGroup *imagesGroup = nullptr;
    rgImages = controls::radioGroup(u"rgImages"_s, u"Images"_s,
                                    {u"None"_s, u"Name"_s, u"Path + name"_s}, &imagesGroup);
    m_imagesGroup = imagesGroup;
    QButtonGroup *resGroup = nullptr;
    // The resolution box is enabled only while images is not ImagesMode::None.
    rgRes = controls::radioGroup(u"rgRes"_s, u"Resolution"_s, {u"Low"_s, u"Standard"_s}, &resGroup);
    m_resGroup = resGroup;
    cbPersImg = controls::checkBox(u"cbPersImg"_s, u"Use pers. images"_s);
    cbOverImg = controls::checkBox(u"cbOverImg"_s, u"Reload images"_s);
    cbImageNames = controls::checkBox(u"cbImageNames"_s, u"Names in images"_s);
    cbQRCode = controls::checkBox(u"cbQRCode"_s, u"Use QR Codes"_s);
    cbOverQR = controls::checkBox(u"cbOverQR"_s, u"Reload QR Codes"_s);
    auto *pictures = new QVBoxLayout;
    auto *choices = new QHBoxLayout;
    choices->addWidget(rgImages);
    // Aligned to the top, since it has one choice fewer than the images box beside it.
    choices->addWidget(rgRes, 0, Qt::AlignTop);
    pictures->addLayout(choices);
    for (QWidget *w : {cbPersImg, cbOverImg, cbImageNames, cbQRCode, cbOverQR})
        pictures->addWidget(w);

    cbDownVotes = controls::checkBox(u"cbDownVotes"_s, u"Download votes"_s);
    cbDownVotesExt = controls::checkBox(u"cbDownVotesExt"_s, u"Extended info"_s);
    cbDownPlays = controls::checkBox(u"cbDownPlays"_s, u"Download plays"_s);
    cbDownPlayU = controls::checkBox(u"cbDownPlayU"_s, u"Down. plays (all)"_s);
    cbDownPlayUser = controls::checkBox(u"cbDownPlayUser"_s, u"Download plays (user)"_s);
    cbDownLang = controls::checkBox(u"cbDownLang"_s, u"Download lang."_s);
    cbDownTag = controls::checkBox(u"cbDownTag"_s, u"Download tags"_s);
    auto *downloads = new QVBoxLayout;
    for (QWidget *w : {cbDownVotes, cbDownVotesExt, cbDownPlays, cbDownPlayU, cbDownPlayUser})
        downloads->addWidget(w);
    // The date range command sits among the downloads. It is enabled when plays are downloaded, or
    // for user plays except at start-up.
    downloads->addWidget(controls::commandButton(actDateEdit));
    downloads->addWidget(cbDownLang);
    downloads->addWidget(cbDownTag);

    return page(
        {controls::group(u"Game data"_s, data), controls::group(u"Collection data"_s, status)},
        {controls::group(u"Pictures"_s, pictures),
         controls::group(u"Extra downloads"_s, downloads)});
}

QWidget *TfrmMain::buildOutputPage()
{
    // The four alt boxes below are enabled only while the save_alt_result setting is on.
    cbUnicode = controls::checkBox(u"cbUnicode"_s, u"Save as unicode"_s);
    cbAltResult = controls::checkBox(u"cbAltResult"_s, u"Save alt result"_s);
    cbAltCat =
        controls::checkBox(u"cbAltCat"_s, u"Categories"_s, u"Add in the alt file the categories"_s);
    cbAltMec =
        controls::checkBox(u"cbAltMec"_s, u"Mechanics"_s, u"Add in the alt file the mechanics"_s);
    cbAltDom =
        controls::checkBox(u"cbAltDom"_s, u"Domains"_s, u"Add in the alt file the domains"_s);
    cbAltFam =
        controls::checkBox(u"cbAltFam"_s, u"Families"_s, u"Add in the alt file the families"_s);
    // A four-column grid: unicode and the separator button take two columns each, alt result takes
    // the whole row, and each alt part takes one column.
    auto *files = new QGridLayout;
    files->addWidget(cbUnicode, 0, 0, 1, 2);
    files->addWidget(controls::commandButton(actSepaEdit), 0, 2, 1, 2);
    files->addWidget(cbAltResult, 1, 0, 1, 4);
    files->addWidget(cbAltCat, 2, 0);
    files->addWidget(cbAltMec, 2, 1);
    files->addWidget(cbAltDom, 2, 2);
    files->addWidget(cbAltFam, 2, 3);

    cobCartomat = new QComboBox;
    cobCartomat->setObjectName(u"cobCartomat"_s);
    // bindIndex stores the chosen index in the cartomat setting, so the order of these items is
    // part of the saved value.
    cobCartomat->addItems({u"Wait for user input"_s, u"Create PDF"_s, u"Print on default printer"_s,
                           u"Save BMP images"_s, u"Save JPG images"_s, u"Save PNG images"_s,
                           u"Save GIF images"_s, u"Save GIFa image"_s});
    auto *cartomat = new QHBoxLayout;
    cartomat->addWidget(cobCartomat, 1);
    cartomat->addWidget(controls::commandButton(actRunCartomat), 1);

    btnStyle = new QPushButton(u"Style..."_s);
    btnStyle->setObjectName(u"btnStyle"_s);
    btnTogglePath = new QPushButton(u"Show paths"_s);
    btnTogglePath->setObjectName(u"btnTogglePath"_s);
    cobProfiles = new QComboBox;
    cobProfiles->setObjectName(u"cobProfiles"_s);
    cobProfiles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two equally stretched columns: paths and style on top, the Profile label across both, then
    // the profile list beside its save button.
    auto *program = new QGridLayout;
    program->addWidget(btnTogglePath, 0, 0);
    program->addWidget(btnStyle, 0, 1);
    program->addWidget(new QLabel(u"Profile"_s), 1, 0, 1, 2);
    program->addWidget(cobProfiles, 2, 0);
    program->addWidget(controls::commandButton(actProfileSave), 2, 1);
    program->setColumnStretch(0, 1);
    program->setColumnStretch(1, 1);

    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(controls::group(u"Result file"_s, files));
    layout->addWidget(controls::group(u"Cartomat"_s, cartomat));
    layout->addWidget(controls::group(u"Program"_s, program));
    // The commands that work on the game list (filters, reports, exports,
    // prices, picks, charts) go here.
    m_resultCommands = new QVBoxLayout;
    // Host::placeCommand with CommandPlace::GameList adds buttons here; with no margins they line
    // up with the groups above.
    m_resultCommands->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_resultCommands);
    // The stretch keeps the groups and the placed commands at the top of the page.
    layout->addStretch(1);
    return widget;
}

QWidget *TfrmMain::buildCommandBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // Load games gets a bold font, a taller minimum height and three parts of the width to one for
    // Close.
    auto *start = controls::commandButton(actStart);
    QFont font = start->font();
    font.setBold(true);
    start->setFont(font);
    start->setMinimumHeight(32);
    layout->addWidget(start, 3);
    layout->addWidget(controls::commandButton(actClose), 1);
    return bar;
}

QWidget *TfrmMain::buildStatusLine()
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    labCurrent = controls::label(u"labCurrent"_s);
    // The Ignored horizontal policy keeps long status text, such as the calls-delay notice, from
    // widening the fixed-size window; the label takes the spare width through its stretch.
    labCurrent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labPerc = controls::label(u"labPerc"_s);
    pbMain = new QProgressBar;
    pbMain->setObjectName(u"pbMain"_s);
    pbMain->setFixedWidth(240);
    // A range of 0 to 1 with value 0 shows an empty bar.
    pbMain->setRange(0, 1);
    pbMain->setValue(0);
    labPrice = controls::label(u"labPrice"_s);
    btnStop = new QPushButton(u"Stop"_s);
    btnStop->setObjectName(u"btnStop"_s);
    // Showing and hiding Stop must not change the size of the window.
    QSizePolicy keep = btnStop->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    btnStop->setSizePolicy(keep);
    btnStop->setVisible(false);
    layout->addWidget(labCurrent, 1);
    layout->addWidget(labPerc);
    layout->addWidget(pbMain);
    layout->addWidget(labPrice);
    layout->addWidget(btnStop);
    return line;
}

} // namespace tabulon::gui
