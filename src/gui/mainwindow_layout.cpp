// The actions, the controls and their arrangement. Nothing here acts: the
// behaviour is wired in the files of each responsibility.

#include "consumers/gamelist.h"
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
#include <QPlainTextEdit>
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

constexpr int kIdListWidth = 220;
constexpr int kOptionsWidth = 560;
constexpr int kGameListWidth = 440;
constexpr int kListHeight = 560;

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *named(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    return label;
}

QComboBox *historyPicker(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// A page of the options: its groups in two columns.
QWidget *page(const QList<QWidget *> &left, const QList<QWidget *> &right)
{
    auto *widget = new QWidget;
    auto *columns = new QHBoxLayout(widget);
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

QCheckBox *TfrmMain::checkBox(const QString &name, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

QGroupBox *TfrmMain::radioGroup(const QString &name, const QString &title, const QStringList &items,
                                QButtonGroup **group, bool horizontal)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    // Flat: the choices already sit inside a framed group of the page.
    box->setFlat(true);
    QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        radio->setObjectName(name + u"_"_s + QString::number(i));
        (*group)->addButton(radio, i);
        layout->addWidget(radio);
    }
    if (horizontal)
        layout->addStretch(1);
    return box;
}

QAction *TfrmMain::action(const QString &name, const QString &caption, const QString &shortcut,
                          const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    if (!hint.isEmpty())
        a->setToolTip(hint);
    // Shortcuts work wherever the focus is in the window, not only while a
    // button showing the action is visible.
    addAction(a);
    return a;
}

QToolButton *TfrmMain::button(QAction *action)
{
    auto *b = new QToolButton;
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void TfrmMain::buildActions()
{
    actProfileSave = action(u"actProfileSave"_s, u"Save profile"_s);
    actClose = action(u"actClose"_s, u"&Close"_s, u"Alt+F4"_s);
    actDateEdit = action(u"actDateEdit"_s, u"Date range (plays)"_s);
    actTagReset = action(u"actTagReset"_s, u"R"_s, {}, u"Reset tags"_s);
    actRemoveDup = action(u"actRemoveDup"_s, u"Remove duplicates"_s);
    actResSortID = action(u"actResSortID"_s, u"by ID"_s);
    actResSortName = action(u"actResSortName"_s, u"by name"_s);
    actResSortYear = action(u"actResSortYear"_s, u"by year"_s);
    actResSortRank = action(u"actResSortRank"_s, u"by rank"_s);
    actSepaEdit = action(u"actSepaEdit"_s, u"Special characters"_s);
    actStart = action(u"actStart"_s, u"Load &games"_s, u"Alt+G"_s);
    actRunCartomat = action(u"actRunCartomat"_s, u"&Run Cartomat"_s, u"Alt+R"_s);
    actGListSortID = action(u"actGListSortID"_s, u"by ID"_s);
    actGListSortVote = action(u"actGListSortVote"_s, u"by vote"_s);
    actGListSortThumbs = action(u"actGListSortThumbs"_s, u"by thumbs"_s);
    actFromResToList = action(u"actFromResToList"_s, u"C"_s, {}, u"Copy game list into ID list"_s);
    actLoadUser = action(u"actLoadUser"_s, u"&Load from user"_s, u"Alt+L"_s);
    actLoadLargeCollection = action(u"actLoadLargeCollection"_s, u"Load large collection"_s);
    actLoadGeeklist = action(u"actLoadGeeklist"_s, u"Load geeklist"_s);
    actLoadFamily = action(u"actLoadFamily"_s, u"Load family"_s);
    // The commands of the list loaders, the filters, reports, exports,
    // prices, picks and charts are added here by their parts, each with its
    // caption and shortcut, and registered with addBusyTarget.
}

void TfrmMain::buildLayout()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);

    auto *columns = new QHBoxLayout;
    columns->addWidget(buildIdListPanel());

    auto *middle = new QVBoxLayout;
    tabOptions = new QTabWidget;
    tabOptions->setObjectName(u"tabOptions"_s);
    tabOptions->setFixedWidth(kOptionsWidth);
    const QList<QPair<QString, QWidget *>> pages = {{u"Sources"_s, buildSourcesPage()},
                                                    {u"Loading"_s, buildLoadingPage()},
                                                    {u"Fields"_s, buildFieldsPage()},
                                                    {u"Output"_s, buildOutputPage()}};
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
    setCentralWidget(central);

    // A window of fixed size, without a maximise button.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

QWidget *TfrmMain::buildIdListPanel()
{
    auto *panel = new QWidget;
    panel->setFixedWidth(kIdListWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(heading(u"ID list"_s));
    top->addStretch(1);
    labCount1 = named(new QLabel, u"labCount1"_s);
    top->addWidget(labCount1);
    layout->addLayout(top);

    meGList = new QPlainTextEdit;
    meGList->setObjectName(u"meGList"_s);
    meGList->setLineWrapMode(QPlainTextEdit::NoWrap);
    meGList->setMinimumHeight(kListHeight);
    layout->addWidget(meGList, 1);

    // The ID-list commands, in rows of the width of the list: the extra
    // tools of the last row hide as a whole without "full".
    pnlGListTools = new QWidget;
    pnlGListTools->setObjectName(u"pnlGListTools"_s);
    auto *tools = new QGridLayout(pnlGListTools);
    tools->setContentsMargins(0, 0, 0, 0);
    const auto pushButton = [](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        return b;
    };
    btnGListSort = new QToolButton;
    btnGListSort->setObjectName(u"btnGListSort"_s);
    btnGListSort->setText(u"Sort"_s);
    btnGListSort->setPopupMode(QToolButton::InstantPopup);
    btnGListSort->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *sortMenu = new QMenu(btnGListSort);
    sortMenu->addActions({actGListSortID, actGListSortVote, actGListSortThumbs});
    btnGListSort->setMenu(sortMenu);
    btnGListClear = pushButton(u"btnGListClear"_s, u"Clear ^"_s);
    auto *copy = button(actFromResToList);
    copy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    btnLoad = pushButton(u"btnLoad"_s, u"Load"_s);
    btnSave = pushButton(u"btnSave"_s, u"Save"_s);
    btnSaveAs = pushButton(u"btnSaveAs"_s, u"as"_s);
    btnGListFill = pushButton(u"btnGListFill"_s, u"Fill"_s);
    btnGListCheck = pushButton(u"btnGListCheck"_s, u"Rem."_s);
    edtStart = new QLineEdit;
    edtStart->setObjectName(u"edtStart"_s);
    edtStart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    edtEnd = new QLineEdit;
    edtEnd->setObjectName(u"edtEnd"_s);
    edtEnd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Six columns: three buttons of two columns a row, or the fill bounds
    // between "Fill" and "Rem." with a column each.
    tools->addWidget(btnGListSort, 0, 0, 1, 2);
    tools->addWidget(btnGListClear, 0, 2, 1, 2);
    tools->addWidget(copy, 0, 4, 1, 2);
    tools->addWidget(btnLoad, 1, 0, 1, 2);
    tools->addWidget(btnSave, 1, 2, 1, 2);
    tools->addWidget(btnSaveAs, 1, 4, 1, 2);
    tools->addWidget(btnGListFill, 2, 0, 1, 2);
    tools->addWidget(edtStart, 2, 2);
    tools->addWidget(edtEnd, 2, 3);
    tools->addWidget(btnGListCheck, 2, 4, 1, 2);
    for (int column = 0; column < 6; ++column)
        tools->setColumnStretch(column, 1);
    layout->addWidget(pnlGListTools);
    return panel;
}

QWidget *TfrmMain::buildGameListPanel()
{
    auto *panel = new QWidget;
    panel->setFixedWidth(kGameListWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(heading(u"Game list"_s));
    top->addStretch(1);
    labCount2 = named(new QLabel, u"labCount2"_s);
    top->addWidget(labCount2);
    layout->addLayout(top);

    meRes = new QPlainTextEdit;
    meRes->setObjectName(u"meRes"_s);
    meRes->setReadOnly(true);
    meRes->setLineWrapMode(QPlainTextEdit::NoWrap);
    meRes->setMinimumHeight(kListHeight);
    layout->addWidget(meRes, 1);

    auto *commands = new QHBoxLayout;
    btnResClear = new QPushButton(u"Clear ->"_s);
    btnResClear->setObjectName(u"btnResClear"_s);
    commands->addWidget(btnResClear);
    btnResSort = new QToolButton;
    btnResSort->setObjectName(u"btnResSort"_s);
    btnResSort->setText(u"Sort"_s);
    btnResSort->setPopupMode(QToolButton::InstantPopup);
    btnResSort->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *sortMenu = new QMenu(btnResSort);
    sortMenu->addActions({actResSortID, actResSortName, actResSortYear, actResSortRank});
    btnResSort->setMenu(sortMenu);
    commands->addWidget(btnResSort);
    commands->addWidget(button(actRemoveDup));
    layout->addLayout(commands);

    auto *copies = new QHBoxLayout;
    btnCopyResult = new QPushButton(CopyButtonCaption(GameFileCopy::ResultToOld));
    btnCopyResult->setObjectName(u"btnCopyResult"_s);
    btnCopyResultOld = new QPushButton(CopyButtonCaption(GameFileCopy::OldToResult));
    btnCopyResultOld->setObjectName(u"btnCopyResultOld"_s);
    copies->addWidget(btnCopyResult);
    copies->addWidget(btnCopyResultOld);
    layout->addLayout(copies);
    return panel;
}

QWidget *TfrmMain::buildSourcesPage()
{
    // Who and what the games come from.
    auto *collection = new QGridLayout;
    cobUser = historyPicker(u"cobUser"_s);
    edtLargeCollection = new QLineEdit;
    edtLargeCollection->setObjectName(u"edtLargeCollection"_s);
    cobGenre = new QComboBox;
    cobGenre->setObjectName(u"cobGenre"_s);
    cobGenre->addItems(
        {u"Boardgames"_s, u"RPGs"_s, u"RPG Items"_s, u"Videogames"_s, u"Accessories"_s});
    collection->addWidget(new QLabel(u"User"_s), 0, 0);
    collection->addWidget(cobUser, 0, 1);
    collection->addWidget(button(actLoadUser), 0, 2);
    collection->addWidget(new QLabel(u"Large collection"_s), 1, 0);
    collection->addWidget(edtLargeCollection, 1, 1);
    collection->addWidget(button(actLoadLargeCollection), 1, 2);
    collection->addWidget(new QLabel(u"Genre"_s), 2, 0);
    collection->addWidget(cobGenre, 2, 1);
    collection->setColumnStretch(1, 1);

    auto *statuses = new QGridLayout;
    cbTagOwn = checkBox(u"cbTagOwn"_s, u"Owned"_s);
    cbTagPrev = checkBox(u"cbTagPrev"_s, u"Prev. owned"_s);
    cbTagTrade = checkBox(u"cbTagTrade"_s, u"For trade"_s);
    cbTagWant = checkBox(u"cbTagWant"_s, u"Wanted"_s);
    cbTagToPlay = checkBox(u"cbTagToPlay"_s, u"Want to play"_s);
    cbTagToBuy = checkBox(u"cbTagToBuy"_s, u"Want to buy"_s);
    cbTagWish = checkBox(u"cbTagWish"_s, u"Wishlist"_s);
    cbTagPre = checkBox(u"cbTagPre"_s, u"Preordered"_s);
    const QList<QCheckBox *> boxes = {cbTagOwn,    cbTagPrev,  cbTagTrade, cbTagWant,
                                      cbTagToPlay, cbTagToBuy, cbTagWish,  cbTagPre};
    for (int i = 0; i < boxes.size(); ++i) {
        boxes.at(i)->setTristate(true);
        statuses->addWidget(boxes.at(i), i / 2, i % 2);
    }
    auto *reset = button(actTagReset);
    reset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    statuses->addWidget(reset, 0, 2);
    auto *userLayout = new QVBoxLayout;
    userLayout->addLayout(collection);
    userLayout->addWidget(new QLabel(u"Collection status (grayed: any)"_s));
    userLayout->addLayout(statuses);

    auto *lists = new QGridLayout;
    cobGeeklist = historyPicker(u"cobGeeklist"_s);
    cbGeeklistExtra = checkBox(u"cbGeeklistExtra"_s, u"Extra"_s,
                               u"Read also thumbs, comments, and auction data"_s);
    cobFamily = historyPicker(u"cobFamily"_s);
    lists->addWidget(new QLabel(u"Geeklist"_s), 0, 0);
    lists->addWidget(cobGeeklist, 0, 1);
    lists->addWidget(cbGeeklistExtra, 0, 2);
    lists->addWidget(button(actLoadGeeklist), 0, 3);
    lists->addWidget(new QLabel(u"Family"_s), 1, 0);
    lists->addWidget(cobFamily, 1, 1, 1, 2);
    lists->addWidget(button(actLoadFamily), 1, 3);
    lists->setColumnStretch(1, 1);

    QButtonGroup *actionGroup = nullptr;
    rgAction = radioGroup(u"rgAction"_s, u"List action"_s,
                          {u"Rep"_s, u"Add"_s, u"Sub"_s, u"And"_s, u"Mis"_s, u"Mer"_s},
                          &actionGroup, true);
    m_actionGroup = actionGroup;
    cbRemoveDup = checkBox(u"cbRemoveDup"_s, u"Remove dup."_s);
    auto *idList = new QVBoxLayout;
    idList->addWidget(rgAction);
    idList->addWidget(cbRemoveDup);

    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(group(u"User collection"_s, userLayout));
    layout->addWidget(group(u"Geeklist and family"_s, lists));
    layout->addWidget(group(u"Into the ID list"_s, idList));
    // The list loaders' commands go here.
    pnlSourceCommands = new QWidget;
    pnlSourceCommands->setObjectName(u"pnlSourceCommands"_s);
    auto *sourceCommands = new QGridLayout(pnlSourceCommands);
    sourceCommands->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlSourceCommands);
    layout->addStretch(1);
    return widget;
}

QWidget *TfrmMain::buildLoadingPage()
{
    QButtonGroup *gamesGroup = nullptr;
    rgGames = radioGroup(u"rgGames"_s, u"Games"_s, {u"All"_s, u"Only games"_s, u"Only expansion"_s},
                         &gamesGroup);
    m_gamesGroup = gamesGroup;
    cbNew = checkBox(u"cbNew"_s, u"Only new games"_s);
    cbSkipOthers = checkBox(u"cbSkipOthers"_s, u"Skip other types"_s);
    cbFiltered = checkBox(u"cbFiltered"_s, u"Filter"_s, u"Filter games"_s);
    cbAutoLoad = checkBox(u"cbAutoLoad"_s, u"Auto load games"_s);
    auto *which = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(rgGames), static_cast<QWidget *>(cbNew),
                       static_cast<QWidget *>(cbSkipOthers), static_cast<QWidget *>(cbFiltered),
                       static_cast<QWidget *>(cbAutoLoad)})
        which->addWidget(w);

    cbOverXML = checkBox(u"cbOverXML"_s, u"Reload data"_s);
    labReload = named(new QLabel(u"Reload data older than (days)"_s), u"labReload"_s);
    speReload = new QSpinBox;
    speReload->setObjectName(u"speReload"_s);
    speReload->setRange(0, std::numeric_limits<int>::max());
    cbSingleCall = checkBox(u"cbSingleCall"_s, u"Use a single call"_s);
    cbOnlyFiles = checkBox(u"cbOnlyFiles"_s, u"Download only"_s);
    cbValidXML = checkBox(u"cbValidXML"_s, u"Check XML valid."_s);
    cbAlwaysRetry = checkBox(u"cbAlwaysRetry"_s, u"Always try again"_s);
    auto *documents = new QVBoxLayout;
    documents->addWidget(cbOverXML);
    documents->addWidget(labReload);
    documents->addWidget(speReload);
    for (QWidget *w : {cbSingleCall, cbOnlyFiles, cbValidXML, cbAlwaysRetry})
        documents->addWidget(w);

    cbCountDup = checkBox(u"cbCountDup"_s, u"Count duplic."_s);
    cbCountDupRem = checkBox(u"cbCountDupRem"_s, u"Rem. aft. cnt."_s);
    auto *duplicates = new QHBoxLayout;
    duplicates->addWidget(cbCountDup);
    duplicates->addWidget(cbCountDupRem);

    labWait = named(new QLabel(u"Calls delay (msec)"_s), u"labWait"_s);
    speWait = new QSpinBox;
    speWait->setObjectName(u"speWait"_s);
    speWait->setRange(0, std::numeric_limits<int>::max());
    speWait->setSingleStep(500);
    cbAirplane = checkBox(u"cbAirplane"_s, u"Airplane mode"_s);
    cbEngineAlt = checkBox(u"cbEngineAlt"_s, u"Alt. download eng."_s);
    cbCheckVer = checkBox(u"cbCheckVer"_s, u"Check ver."_s);
    imgBGGpowered = new QPushButton(u"Powered by BoardGameGeek"_s);
    imgBGGpowered->setObjectName(u"imgBGGpowered"_s);
    imgBGGpowered->setFlat(true);
    imgBGGpowered->setCursor(Qt::PointingHandCursor);
    imgBGGpowered->setVisible(false);
    auto *site = new QVBoxLayout;
    site->addWidget(labWait);
    site->addWidget(speWait);
    for (QWidget *w : {static_cast<QWidget *>(cbAirplane), static_cast<QWidget *>(cbEngineAlt),
                       static_cast<QWidget *>(cbCheckVer), static_cast<QWidget *>(imgBGGpowered)})
        site->addWidget(w);

    return page({group(u"Which games"_s, which), group(u"Duplicates"_s, duplicates)},
                {group(u"Game documents"_s, documents), group(u"Site"_s, site)});
}

QWidget *TfrmMain::buildFieldsPage()
{
    cbDescri = checkBox(u"cbDescri"_s, u"With description"_s);
    cbLimitDesc = checkBox(u"cbLimitDesc"_s, u"Limit description"_s);
    cbPersNam = checkBox(u"cbPersNam"_s, u"Use pers. names"_s);
    cbFirstDesi = checkBox(u"cbFirstDesi"_s, u"Only one designer"_s);
    cbFirstPubl = checkBox(u"cbFirstPubl"_s, u"Only one publisher"_s);
    cbFirstArti = checkBox(u"cbFirstArti"_s, u"Only one artist"_s);
    cbRecoBest = checkBox(u"cbRecoBest"_s, u"Use rec./best info"_s);
    cbBRNdetail = checkBox(u"cbBRNdetail"_s, u"B/R/N detail"_s);
    cbPrice = checkBox(u"cbPrice"_s, u"Price info"_s);
    auto *data = new QVBoxLayout;
    for (QWidget *w : {cbDescri, cbLimitDesc, cbPersNam, cbFirstDesi, cbFirstPubl, cbFirstArti,
                       cbRecoBest, cbBRNdetail, cbPrice})
        data->addWidget(w);

    cbExpStatus = checkBox(u"cbExpStatus"_s, u"Export status"_s);
    labFromDate = named(new QLabel(u"Load only games modified after "_s), u"labFromDate"_s);
    dtpFromDate = new QDateEdit;
    dtpFromDate->setObjectName(u"dtpFromDate"_s);
    dtpFromDate->setCalendarPopup(true);
    cbExpUsers = checkBox(u"cbExpUsers"_s, u"Export users"_s);
    auto *status = new QVBoxLayout;
    status->addWidget(cbExpStatus);
    status->addWidget(labFromDate);
    status->addWidget(dtpFromDate);
    status->addWidget(cbExpUsers);

    QButtonGroup *imagesGroup = nullptr;
    rgImages = radioGroup(u"rgImages"_s, u"Images"_s, {u"None"_s, u"Name"_s, u"Path + name"_s},
                          &imagesGroup);
    m_imagesGroup = imagesGroup;
    QButtonGroup *resGroup = nullptr;
    rgRes = radioGroup(u"rgRes"_s, u"Resolution"_s, {u"Low"_s, u"Standard"_s}, &resGroup);
    m_resGroup = resGroup;
    cbPersImg = checkBox(u"cbPersImg"_s, u"Use pers. images"_s);
    cbOverImg = checkBox(u"cbOverImg"_s, u"Reload images"_s);
    cbImageNames = checkBox(u"cbImageNames"_s, u"Names in images"_s);
    cbQRCode = checkBox(u"cbQRCode"_s, u"Use QR Codes"_s);
    cbOverQR = checkBox(u"cbOverQR"_s, u"Reload QR Codes"_s);
    auto *pictures = new QVBoxLayout;
    auto *choices = new QHBoxLayout;
    choices->addWidget(rgImages);
    choices->addWidget(rgRes, 0, Qt::AlignTop);
    pictures->addLayout(choices);
    for (QWidget *w : {cbPersImg, cbOverImg, cbImageNames, cbQRCode, cbOverQR})
        pictures->addWidget(w);

    cbDownVotes = checkBox(u"cbDownVotes"_s, u"Download votes"_s);
    cbDownVotesExt = checkBox(u"cbDownVotesExt"_s, u"Extended info"_s);
    cbDownPlays = checkBox(u"cbDownPlays"_s, u"Download plays"_s);
    cbDownPlayU = checkBox(u"cbDownPlayU"_s, u"Down. plays (all)"_s);
    cbDownPlayUser = checkBox(u"cbDownPlayUser"_s, u"Download plays (user)"_s);
    cbDownLang = checkBox(u"cbDownLang"_s, u"Download lang."_s);
    cbDownTag = checkBox(u"cbDownTag"_s, u"Download tags"_s);
    auto *downloads = new QVBoxLayout;
    for (QWidget *w : {cbDownVotes, cbDownVotesExt, cbDownPlays, cbDownPlayU, cbDownPlayUser})
        downloads->addWidget(w);
    downloads->addWidget(button(actDateEdit));
    downloads->addWidget(cbDownLang);
    downloads->addWidget(cbDownTag);

    return page({group(u"Game data"_s, data), group(u"Collection data"_s, status)},
                {group(u"Pictures"_s, pictures), group(u"Extra downloads"_s, downloads)});
}

QWidget *TfrmMain::buildOutputPage()
{
    cbUnicode = checkBox(u"cbUnicode"_s, u"Save as unicode"_s);
    cbAltResult = checkBox(u"cbAltResult"_s, u"Save alt result"_s);
    cbAltCat = checkBox(u"cbAltCat"_s, u"Categories"_s, u"Add in the alt file the categories"_s);
    cbAltMec = checkBox(u"cbAltMec"_s, u"Mechanics"_s, u"Add in the alt file the mechanics"_s);
    cbAltDom = checkBox(u"cbAltDom"_s, u"Domains"_s, u"Add in the alt file the domains"_s);
    cbAltFam = checkBox(u"cbAltFam"_s, u"Families"_s, u"Add in the alt file the families"_s);
    auto *files = new QGridLayout;
    files->addWidget(cbUnicode, 0, 0, 1, 2);
    files->addWidget(button(actSepaEdit), 0, 2, 1, 2);
    files->addWidget(cbAltResult, 1, 0, 1, 4);
    files->addWidget(cbAltCat, 2, 0);
    files->addWidget(cbAltMec, 2, 1);
    files->addWidget(cbAltDom, 2, 2);
    files->addWidget(cbAltFam, 2, 3);

    cobCartomat = new QComboBox;
    cobCartomat->setObjectName(u"cobCartomat"_s);
    cobCartomat->addItems({u"Wait for user input"_s, u"Create PDF"_s, u"Print on default printer"_s,
                           u"Save BMP images"_s, u"Save JPG images"_s, u"Save PNG images"_s,
                           u"Save GIF images"_s, u"Save GIFa image"_s});
    auto *cartomat = new QHBoxLayout;
    cartomat->addWidget(cobCartomat, 1);
    cartomat->addWidget(button(actRunCartomat), 1);

    btnStyle = new QPushButton(u"Style..."_s);
    btnStyle->setObjectName(u"btnStyle"_s);
    btnTogglePath = new QPushButton(u"Show paths"_s);
    btnTogglePath->setObjectName(u"btnTogglePath"_s);
    cobProfiles = new QComboBox;
    cobProfiles->setObjectName(u"cobProfiles"_s);
    cobProfiles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *program = new QGridLayout;
    program->addWidget(btnTogglePath, 0, 0);
    program->addWidget(btnStyle, 0, 1);
    program->addWidget(new QLabel(u"Profile"_s), 1, 0, 1, 2);
    program->addWidget(cobProfiles, 2, 0);
    program->addWidget(button(actProfileSave), 2, 1);
    program->setColumnStretch(0, 1);
    program->setColumnStretch(1, 1);

    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(group(u"Result file"_s, files));
    layout->addWidget(group(u"Cartomat"_s, cartomat));
    layout->addWidget(group(u"Program"_s, program));
    // The commands that work on the game list (filters, reports, exports,
    // prices, picks, charts) go here.
    pnlResultCommands = new QWidget;
    pnlResultCommands->setObjectName(u"pnlResultCommands"_s);
    auto *resultCommands = new QGridLayout(pnlResultCommands);
    resultCommands->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlResultCommands);
    layout->addStretch(1);
    return widget;
}

QWidget *TfrmMain::buildCommandBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *start = button(actStart);
    QFont font = start->font();
    font.setBold(true);
    start->setFont(font);
    start->setMinimumHeight(32);
    layout->addWidget(start, 3);
    layout->addWidget(button(actClose), 1);
    return bar;
}

QWidget *TfrmMain::buildStatusLine()
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    labCurrent = named(new QLabel, u"labCurrent"_s);
    labCurrent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labPerc = named(new QLabel, u"labPerc"_s);
    pbMain = new QProgressBar;
    pbMain->setObjectName(u"pbMain"_s);
    pbMain->setFixedWidth(240);
    pbMain->setRange(0, 1);
    pbMain->setValue(0);
    labPrice = named(new QLabel, u"labPrice"_s);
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
