/*
 * Ranks games by pairwise duels in a modal dialog. rlGames holds the games and their wins and
 * fights. RankingModel shows it in rank order by reference and is rebuilt after each change.
 * PrepareFight draws two random games. Picking one calls Fight, refreshes the list and draws a new
 * pair; "Change" redraws one or both sides. prepareSortWindow sets paths, loads the rank file,
 * adds the result file's games, then shows the first pair. Every way of closing passes through
 * done, which saves the rank file and may keep the window open when saving fails.
 */
#include "analysis/frmsort.h"

#include "analysis/picturebox.h"
#include "analysis/rankgames.h"
#include "commandhost.h"
#include "common/paths.h"
#include "common/runcontrol.h"
#include "prompter.h"
#include "state/session.h"

#include <QAbstractListModel>
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

// The ranking as the list shows it: the games that have fought, best first.
// Lines are made when the view asks for them, so refreshing after a duel
// costs one walk over the games however long the ranking is.
class RankingModel : public QAbstractListModel
{
public:
    // The rank list is held by reference, so refresh must run after each change to it.
    RankingModel(const TRankList &list, QObject *parent) : QAbstractListModel(parent), m_list(list)
    {
    }

    void refresh()
    {
        beginResetModel();
        // The model is reset as a whole: the view drops all rows and asks only for the visible
        // ones again.
        m_positions = RankingPositions(m_list);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: only the invisible root has children.
        return parent.isValid() ? 0 : int(m_positions.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_positions.size())
            return {};
        const int at = m_positions.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // The row number plus one is the rank shown, so the first line reads as rank 1.
            return RankingLine(index.row() + 1, m_list.GetName(at), m_list.GetID(at));
        case Qt::ToolTipRole:
            return u"%1 of %2 duels won"_s.arg(m_list.GetWin(at)).arg(m_list.GetFight(at));
        case Qt::UserRole:
            // The ID travels in UserRole so openGamePage never has to parse the display text.
            return m_list.GetID(at);
        default:
            return {};
        }
    }

private:
    const TRankList &m_list;
    QList<int> m_positions;
};

namespace {

QAction *makeAction(QWidget *owner, const QString &name, const QString &caption,
                    std::initializer_list<QKeySequence> keys)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    // Shortcuts work through the owner's action list, with the window active, even for actions
    // that have no button.
    action->setShortcuts(QList<QKeySequence>(keys));
    owner->addAction(action);
    return action;
}

// A push button that runs an action and follows its enabled state.
QPushButton *actionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    // The button name is "btn" plus the action name without its first three letters. For example,
    // "actChange1" gives "btnChange1".
    button->setObjectName(u"btn"_s + action->objectName().mid(3));
    button->setAutoDefault(false);
    button->setEnabled(action->isEnabled());
    if (!action->shortcuts().isEmpty())
        button->setToolTip(
            u"%1 (key %2)"_s.arg(action->text(), action->shortcuts().first().toString()));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button follows later enable changes too, such as PrepareFight enabling the duel actions.
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return button;
}

QKeySequence keypad(Qt::Key key)
{
    // A keypad digit carries the keypad modifier and would not match the plain digit key, so each
    // duel action lists both.
    return QKeySequence(QKeyCombination(Qt::KeypadModifier, key));
}

} // namespace

TfrmSort::TfrmSort(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(u"frmSort"_s);
    setWindowTitle(u"Sort games"_s);
    // The model is made before buildLayout, which sets it on the list, and buildActions runs
    // before buildLayout, which makes buttons from the actions.
    m_ranking = new RankingModel(rlGames, this);
    buildActions();
    buildLayout();
    resize(1180, 720);
}

TfrmSort::~TfrmSort() = default;

void TfrmSort::buildActions()
{
    // The two win actions have no caption and no button; they are reached by keys, a click on a
    // picture or a click on a name.
    actWin1 = makeAction(this, u"actWin1"_s, {}, {QKeySequence(Qt::Key_1), keypad(Qt::Key_1)});
    actWin2 = makeAction(this, u"actWin2"_s, {}, {QKeySequence(Qt::Key_2), keypad(Qt::Key_2)});
    actChange1 = makeAction(this, u"actChange1"_s, u"Change"_s,
                            {QKeySequence(Qt::Key_3), keypad(Qt::Key_3)});
    actChangeBoth = makeAction(this, u"actChangeBoth"_s, u"Change both"_s,
                               {QKeySequence(Qt::Key_4), keypad(Qt::Key_4)});
    actChange2 = makeAction(this, u"actChange2"_s, u"Change"_s,
                            {QKeySequence(Qt::Key_5), keypad(Qt::Key_5)});
    actClear = makeAction(this, u"actClear"_s, u"Clear all data"_s, {});
    actClose = makeAction(this, u"actClose"_s, u"Close"_s, {});
    // Until a pair is shown there is nothing to choose or change.
    for (QAction *a : {actWin1, actWin2, actChange1, actChangeBoth, actChange2})
        a->setEnabled(false);

    connect(actWin1, &QAction::triggered, this, [this] { win(1); });
    connect(actWin2, &QAction::triggered, this, [this] { win(2); });
    connect(actChange1, &QAction::triggered, this, [this] { change(1); });
    // Changing both sides is the same as drawing a new pair.
    connect(actChangeBoth, &QAction::triggered, this, &TfrmSort::PrepareFight);
    connect(actChange2, &QAction::triggered, this, [this] { change(2); });
    connect(actClear, &QAction::triggered, this, &TfrmSort::actClearExecute);
    // Reject still ends in done(), so closing this way saves as well.
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
}

void TfrmSort::buildLayout()
{
    lbGames = new QListView(this);
    lbGames->setObjectName(u"lbGames"_s);
    lbGames->setModel(m_ranking);
    lbGames->setUniformItemSizes(true);
    lbGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbGames->setMinimumWidth(280);
    lbGames->setToolTip(u"Double-click a game to open its page on the site"_s);
    connect(lbGames, &QListView::doubleClicked, this, &TfrmSort::openGamePage);

    QFont nameFont = font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.35);
    nameFont.setBold(true);

    auto *duel = new QGridLayout;
    duel->setHorizontalSpacing(24);
    // The two games use columns 0 and 2, and column 1 holds only the "Change both" button below
    // them.
    for (int side = 1; side <= 2; ++side) {
        auto *picture = new PictureBox(this);
        picture->setObjectName(u"imgGame%1"_s.arg(side));
        // Pictures of any shape stand on one line, right above their names.
        picture->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // A game without a picture leaves its place empty, so that nothing
        // moves under the mouse from one duel to the next.
        QSizePolicy policy = picture->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        picture->setSizePolicy(policy);
        auto *name = new QLabel(this);
        name->setObjectName(u"labGame%1"_s.arg(side));
        name->setTextFormat(Qt::PlainText); // an ampersand in a name shows as it is
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setWordWrap(true);
        name->setFont(nameFont);
        name->setCursor(Qt::PointingHandCursor);
        // Room for two wrapped lines, so a longer name does not push the pictures up.
        name->setMinimumHeight(QFontMetrics(nameFont).lineSpacing() * 2 + 4);
        // QLabel has no click signal, so clicks on the names are caught in eventFilter.
        name->installEventFilter(this);
        QAction *win = side == 1 ? actWin1 : actWin2;
        picture->setToolTip(u"Choose this game (key %1)"_s.arg(side));
        name->setToolTip(picture->toolTip());
        connect(picture, &PictureBox::clicked, win, &QAction::trigger);
        const int column = side == 1 ? 0 : 2;
        duel->addWidget(picture, 0, column);
        duel->addWidget(name, 1, column);
        auto *change = actionButton(side == 1 ? actChange1 : actChange2, this);
        duel->addWidget(change, 2, column, Qt::AlignHCenter);
        (side == 1 ? imgGame1 : imgGame2) = picture;
        (side == 1 ? labGame1 : labGame2) = name;
    }
    duel->addWidget(actionButton(actChangeBoth, this), 2, 1, Qt::AlignHCenter);
    duel->setColumnStretch(0, 1);
    duel->setColumnStretch(2, 1);
    duel->setRowStretch(0, 1);

    auto *hint = new QLabel(u"Keys: 1 or 2 choose the left or the right game; 3, 4 and 5 change "
                            "the left, both or the right one."_s,
                            this);
    hint->setObjectName(u"labHint"_s);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setEnabled(false);

    auto *middle = new QVBoxLayout;
    middle->addLayout(duel, 1);
    middle->addWidget(hint);

    auto *side = new QVBoxLayout;
    side->addWidget(actionButton(actClose, this));
    side->addStretch(1);
    side->addWidget(actionButton(actClear, this));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lbGames, 0);
    layout->addLayout(middle, 1);
    layout->addLayout(side, 0);
}

bool TfrmSort::eventFilter(QObject *watched, QEvent *event)
{
    // Every mouse release on a name label is consumed, but only a left-button release picks the
    // game.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == labGame1 || watched == labGame2)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            (watched == labGame1 ? actWin1 : actWin2)->trigger();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSort::LoadRanks(const QString &sFilename)
{
    // Datafile is set before loading, so SaveRanks later writes to the same file. Statuses other
    // than Unreadable return here without a message.
    Datafile = sFilename;
    const RankFileStatus status = rlGames.Load(sFilename, ProgressBar);
    if (status.kind != RankFileStatus::Kind::Unreadable)
        return;
    const QString problem =
        u"The rank file <"_s + sFilename + u"> cannot be read: "_s + status.reason + u"."_s;
    // An empty return means the file could not be set aside.
    const QString kept = KeepRankFileAside(sFilename);
    if (kept.isEmpty()) {
        // Saving would overwrite the very duels the person may still recover.
        Datafile.clear();
        m_prompter.message(parentWidget(),
                           problem + u"\nIt is left as it is, and the duels of this visit "
                                     "will not be saved."_s);
        return;
    }
    // Datafile stays set, so closing will write a fresh ranking in place of the unreadable file,
    // whose copy is kept.
    m_prompter.message(parentWidget(), problem + u"\nIt has been kept as <"_s + kept +
                                           u">, and the ranking starts anew."_s);
}

void TfrmSort::LoadGames(const QString &sFilename)
{
    // The result file's base games are added to what LoadRanks already loaded.
    AddRankGames(rlGames, BaseGamesOfResultFile(sFilename));
}

void TfrmSort::ListUpdate()
{
    // The person keeps their place in a long ranking from one duel to the next.
    const int scrolled = lbGames->verticalScrollBar()->value();
    m_ranking->refresh();
    lbGames->verticalScrollBar()->setValue(scrolled);
}

void TfrmSort::PrepareFight()
{
    // Fewer than three games leaves the pair and the actions as they were. At the start that means
    // disabled, so no duel can begin.
    if (rlGames.GetNum() < 3)
        return;
    Game1 = rlGames.GetRandom();
    Game2 = rlGames.GetRandomOther(Game1);
    showGame(1);
    showGame(2);
    // All five are enabled together once both sides show a game.
    for (QAction *a : {actWin1, actWin2, actChange1, actChangeBoth, actChange2})
        a->setEnabled(true);
}

QString TfrmSort::picturePath(const QString &image) const
{
    if (image.isEmpty())
        return {};
    // A path naming an existing file, absolute or relative to the working directory, is used as it
    // is.
    const QFileInfo given(image);
    if (given.isFile())
        return image;
    // With "Name" as the images choice the result holds the bare file name.
    if (given.isRelative() && !m_imagesFolder.isEmpty() &&
        QFileInfo(m_imagesFolder + image).isFile())
        return m_imagesFolder + image;
    return {};
}

void TfrmSort::showGame(int side)
{
    const int at = side == 1 ? Game1 : Game2;
    PictureBox *picture = side == 1 ? imgGame1 : imgGame2;
    (side == 1 ? labGame1 : labGame2)->setText(rlGames.GetName(at));
    const QString path = picturePath(rlGames.GetImage(at));
    // The picture is hidden when there is no file or it fails to load; the retained size keeps its
    // place in the layout.
    picture->setVisible(!path.isEmpty() && picture->load(path));
}

void TfrmSort::win(int side)
{
    // The chosen game goes first and the other second.
    rlGames.Fight(side == 1 ? Game1 : Game2, side == 1 ? Game2 : Game1);
    ListUpdate();
    // A new pair is drawn at once, so the same two games are not offered twice in a row by this
    // path.
    PrepareFight();
}

void TfrmSort::change(int side)
{
    if (rlGames.GetNum() < 3)
        return;
    // The other game stays; the new one may be the game just replaced.
    (side == 1 ? Game1 : Game2) = rlGames.GetRandomOther(side == 1 ? Game2 : Game1);
    showGame(side);
    (side == 1 ? actWin1 : actWin2)->setEnabled(true);
}

void TfrmSort::actClearExecute()
{
    if (!m_prompter.askYesNo(this, u"Do you want to erase all data?"_s))
        return;
    // Reset and the list refresh happen only after a yes.
    rlGames.Reset();
    ListUpdate();
}

void TfrmSort::openGamePage(const QModelIndex &index)
{
    // The ID comes with the line, not out of its text: a name may hold brackets.
    const int id = index.data(Qt::UserRole).toInt();
    if (id > 0)
        m_prompter.openUrl(QUrl(m_siteBase + u"/boardgame/"_s + QString::number(id)));
}

// Returns whether closing may go on: true when there is no file to write or it was written.
bool TfrmSort::SaveRanks()
{
    // An empty Datafile, after a rank file that could not be kept aside, skips saving.
    if (Datafile.isEmpty())
        return true;
    QString error;
    if (rlGames.Save(Datafile, ProgressBar, &error))
        return true;
    // Yes, the answer a hurried Enter gives, is the one that loses nothing.
    return !m_prompter.askYesNo(
        this, u"The ranking could not be saved to <"_s + Datafile + u">: "_s + error +
                  u"\nKeep the window open, to close it again once the file can be written? "
                  "No closes it without saving the duels of this visit."_s);
}

// Accept, reject and the window's close button all end here, so saving runs once per close
// attempt.
void TfrmSort::done(int result)
{
    // Saving lets events through; a second close meanwhile must not save twice.
    if (m_closing)
        return;
    m_closing = true;
    const bool saved = SaveRanks();
    m_closing = false;
    // A failed save the user chose not to abandon leaves the dialog open.
    if (saved)
        QDialog::done(result);
}

std::unique_ptr<TfrmSort> prepareSortWindow(Session &session, RunControl &run, Prompter &prompter,
                                            QWidget *parent)
{
    const Settings &settings = session.settings;
    const QString result = settings.dataPath(settings.result);
    // Without an existing result file no window is made, and the caller gets nullptr.
    if (result.isEmpty() || !QFileInfo(result).isFile()) {
        run.message(u"Result file not found <"_s + settings.result + u'>');
        return nullptr;
    }
    auto window = std::make_unique<TfrmSort>(prompter, parent);
    window->setProgressBar(&run);
    window->setSiteBase(session.site.base);
    window->setImagesFolder(settings.dataFolder(settings.imagespath));
    // The rank file name comes from the user folder, the geeklist ID and the user name. Ranks load
    // before the result file's games are added, and the list and first pair come last.
    window->LoadRanks(RankFileName(settings.dataFolder(settings.userpath),
                                   GeeklistIdOfSelector(settings.geeklist), settings.user));
    window->LoadGames(result);
    window->ListUpdate();
    window->PrepareFight();
    return window;
}

void actSortExecute(Session &session, RunControl &run, Prompter &prompter, QWidget *parent)
{
    run.setBusy(true);
    // The guard clears the busy state on every return, including when no window was made.
    const auto idle = qScopeGuard([&run] { run.setBusy(false); });
    if (std::unique_ptr<TfrmSort> window = prepareSortWindow(session, run, prompter, parent))
        window->exec();
}

void InstallSortCommands(CommandHost &host)
{
    QAction *sort = host.addCommand(u"actSort"_s, u"S&ort games"_s, u"Alt+S"_s);
    host.placeCommand(sort, CommandPlace::GameList);
    QObject::connect(sort, &QAction::triggered, &host, [&host] {
        // A trigger while busy does nothing; the shortcut stays active but is ignored.
        if (!host.isBusy())
            actSortExecute(host.session(), host.runControl(), host.prompter(), host.dialogParent());
    });
}

} // namespace tabulon::gui
