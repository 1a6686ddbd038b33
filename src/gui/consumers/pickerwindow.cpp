/*
 * Builds the game picker dialog and the command that opens it. The dialog narrows the game list to
 * candidates by player count and two radio choices, and picks one at random. It shows the chosen
 * game's picture and emits gotoGame with its ID on request. The choices are loaded from the
 * program folder when the dialog is built and saved in done(), however the dialog closes.
 * refresh() recomputes the candidates whenever a control changes and again when the dialog is
 * shown; showPicture follows the list's current row.
 */
#include "consumers/pickerwindow.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "controls.h"
#include "prompter.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// The picture label tells its double-click.
class PictureLabel : public QLabel
{
public:
    // The callback may be left empty, so it is tested before it is called.
    std::function<void()> onDoubleClick;
    using QLabel::QLabel;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (onDoubleClick)
            onDoubleClick();
        // The base handler still runs, so QLabel keeps its own handling of the event.
        QLabel::mouseDoubleClickEvent(event);
    }
};

} // namespace

TfrmPicker::TfrmPicker(const QStringList &lines, const Settings &settings,
                       const QString &programFolder, const QString &imageFolder,
                       RandomSource random, QWidget *parent)
    : QDialog(parent), m_lines(lines), m_settings(settings), m_programFolder(programFolder),
      m_imageFolder(imageFolder), m_random(std::move(random))
{
    setObjectName(u"frmPicker"_s);
    setWindowTitle(u"Game picker"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const PickerChoice stored = LoadPickerChoice(programFolder);

    tbPlayer = new QSlider(Qt::Horizontal, this);
    tbPlayer->setObjectName(u"tbPlayer"_s);
    // One to twenty players, moving one step per page key, with a tick at each value.
    tbPlayer->setRange(1, 20);
    tbPlayer->setPageStep(1);
    tbPlayer->setTickPosition(QSlider::TicksBelow);
    tbPlayer->setTickInterval(1);
    tbPlayer->setValue(stored.players);
    lbPlayer = new QLabel(this);
    lbPlayer->setObjectName(u"lbPlayer"_s);

    QGroupBox *rgSelect = controls::radioGroup(
        u"rgSelect"_s, u"Select"_s, {u"All"_s, u"Rec+Best"_s, u"Only Best"_s}, &m_select);
    m_select->button(stored.select)->setChecked(true);
    QGroupBox *rgBase =
        controls::radioGroup(u"rgBase"_s, u"Select"_s, {u"All"_s, u"No Exp."_s}, &m_base);
    m_base->button(stored.base)->setChecked(true);

    lbGames = new QListWidget(this);
    lbGames->setObjectName(u"lbGames"_s);
    lbCount = new QLabel(this);
    lbCount->setObjectName(u"lbCount"_s);

    auto *picture = new PictureLabel(this);
    // A double-click on the picture does the same as "Goto BGG...".
    picture->onDoubleClick = [this] { gotoSelected(); };
    imgGame = picture;
    imgGame->setObjectName(u"imgGame"_s);
    imgGame->setAlignment(Qt::AlignCenter);
    imgGame->setMinimumSize(200, 200);
    imgGame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture label stays hidden until a picture loads.
    imgGame->hide();

    btnPick = new QPushButton(u"Pick random..."_s, this);
    btnPick->setObjectName(u"btnPick"_s);
    btnPick->setDefault(true);
    btnGoto = new QPushButton(u"Goto BGG..."_s, this);
    btnGoto->setObjectName(u"btnGoto"_s);
    auto *btnClose = new QPushButton(u"Close"_s, this);
    btnClose->setObjectName(u"btnClose"_s);

    // A change to any of the three controls rebuilds the candidate list.
    connect(tbPlayer, &QSlider::valueChanged, this, &TfrmPicker::refresh);
    connect(m_select, &QButtonGroup::idClicked, this, &TfrmPicker::refresh);
    connect(m_base, &QButtonGroup::idClicked, this, &TfrmPicker::refresh);
    // The signal's row argument is dropped; showPicture reads the current row itself.
    connect(lbGames, &QListWidget::currentRowChanged, this, &TfrmPicker::showPicture);
    connect(lbGames, &QListWidget::itemDoubleClicked, this, &TfrmPicker::gotoSelected);
    connect(btnPick, &QPushButton::clicked, this, &TfrmPicker::pick);
    connect(btnGoto, &QPushButton::clicked, this, &TfrmPicker::gotoSelected);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *left = new QVBoxLayout;
    left->addWidget(lbPlayer);
    left->addWidget(tbPlayer);
    left->addWidget(rgSelect);
    left->addWidget(rgBase);
    left->addWidget(lbCount);
    left->addWidget(lbGames, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPick);
    buttons->addWidget(btnGoto);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *right = new QVBoxLayout;
    right->addWidget(imgGame, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);
    resize(900, 600);
    refresh();
}

// checkedId() returns -1 when no button in the group is checked; std::max turns that into choice
// 0.
PickerChoice TfrmPicker::choice() const
{
    PickerChoice c;
    c.players = tbPlayer->value();
    c.select = std::max(0, m_select->checkedId());
    c.base = std::max(0, m_base->checkedId());
    return c;
}

// A wait cursor covers the candidate computation. The list is cleared and refilled, and the
// picture is updated to match the list's current row.
void TfrmPicker::refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lbPlayer->setText(u"Players: "_s + QString::number(tbPlayer->value()));
    lbGames->clear();
    m_candidates = PickerCandidates(m_lines, choice(), m_settings);
    for (const PickerCandidate &c : m_candidates)
        lbGames->addItem(c.name);
    lbCount->setText(u"Games: "_s + QString::number(m_candidates.size()));
    showPicture();
    QApplication::restoreOverrideCursor();
}

void TfrmPicker::pick()
{
    // After setCurrentRow, showPicture is called directly, because picking the row that is already
    // current emits no currentRowChanged.
    const int index = PickRandom(int(m_candidates.size()), m_random);
    lbGames->setCurrentRow(index);
    showPicture();
}

void TfrmPicker::showPicture()
{
    const int row = lbGames->currentRow();
    // The previous picture is dropped first, so a row with no usable image hides the label.
    m_picture = QPixmap();
    if (row >= 0 && row < m_candidates.size()) {
        const QString image = m_candidates.at(row).data.Image;
        // A picture name that is empty, already absolute, or has no image folder to join is used
        // as it stands. Otherwise it is joined to the folder, so "cat.jpg" with folder "/img"
        // becomes "/img/cat.jpg".
        const QString path =
            image.isEmpty() || QDir::isAbsolutePath(image) || m_imageFolder.isEmpty()
                ? image
                : QDir(m_imageFolder).filePath(image);
        // The pixmap is loaded only from an existing file; a file that does not load leaves it
        // null, and the label is then hidden.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            m_picture = QPixmap(path);
    }
    if (m_picture.isNull()) {
        imgGame->clear();
        imgGame->hide();
        return;
    }
    imgGame->show();
    // The label gets a copy scaled to its current size with the aspect ratio kept; the full-size
    // pixmap stays in m_picture.
    imgGame->setPixmap(
        m_picture.scaled(imgGame->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The scaled copy is always made from the kept original, so repeated resizes do not wear down the
// picture.
void TfrmPicker::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!m_picture.isNull())
        imgGame->setPixmap(
            m_picture.scaled(imgGame->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The candidates are recomputed each time the dialog is shown, on top of the refresh at the
    // end of the constructor.
    refresh();
}

void TfrmPicker::gotoSelected()
{
    const int row = lbGames->currentRow();
    // Nothing is emitted when no row is current.
    if (row >= 0 && row < m_candidates.size())
        emit gotoGame(m_candidates.at(row).data.ID);
}

// The choices are saved however the dialog closes. A failed save is only logged and does not stop
// the dialog from closing.
void TfrmPicker::done(int result)
{
    QString error;
    if (!SavePickerChoice(m_programFolder, choice(), &error))
        qWarning("The picker's choices could not be kept: %s", qPrintable(error));
    QDialog::done(result);
}

void InstallPickerCommands(CommandHost &host)
{
    QAction *actSimplePick =
        host.addCommand(u"actSimplePick"_s, u"&S"_s, QString(), u"Pick a random game"_s);
    host.placeCommand(actSimplePick, CommandPlace::GameList);
    QObject::connect(actSimplePick, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        // The first line of the list is the header, so fewer than two lines means no games.
        if (session.slResult.size() < 2) {
            host.runControl().message(u"The game list is empty"_s);
            return;
        }
        // Picture names are resolved against the image folder taken from the settings' imagespath;
        // the picks come from SystemRandomSource.
        TfrmPicker picker(session.slResult, session.settings, session.programFolder,
                          session.settings.dataFolder(session.settings.imagespath),
                          SystemRandomSource(), host.dialogParent());
        QObject::connect(&picker, &TfrmPicker::gotoGame, &host, [&host](const QString &id) {
            // The page address is the bgggame setting followed by the game's ID.
            host.prompter().openUrl(QUrl(host.session().settings.bgggame + id));
        });
        // The picker opens maximised. exec() blocks, and the picker on the stack is destroyed when
        // it returns.
        picker.setWindowState(picker.windowState() | Qt::WindowMaximized);
        picker.exec();
    });
}

} // namespace tabulon::gui
