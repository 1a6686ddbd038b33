/*
 * Edits the six "What to buy?" settings in a dialog and installs two commands under the ID list:
 * "S", which opens that dialog, and "What to buy?", which runs the search. The dialog loads the
 * settings into four spin boxes, a check box and an editable combo box. Only OK writes them back,
 * through store. The run command ignores clicks while the host is busy, then calls RunWhatToBuy,
 * forces the window idle, shows the ID list again, reports the outcome in the status bar, and
 * starts the game loader when the outcome asks for it.
 */
#include "analysis/pooledit.h"

#include "analysis/whattobuy.h"
#include "commandhost.h"
#include "common/runcontrol.h"
#include "settings/settings.h"
#include "state/session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {

// A pool holds no fewer than no entries; the run reads a negative size as 0.
constexpr int kPoolMax = 100000;

QSpinBox *poolField(const QString &name, int value, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    field->setObjectName(name);
    // QSpinBox clamps setValue to this range, so a stored value below 0 shows as 0 and is saved as
    // 0 if OK is pressed.
    field->setRange(0, kPoolMax);
    field->setValue(value);
    return field;
}

QString outcomeText(const WhatToBuyOutcome &outcome, int lines)
{
    switch (outcome.status) {
    case WhatToBuyOutcome::Status::Done:
        // The game count is the size of the ID list after the run: 12 users and 40 lines give
        // "What to buy: 12 users, 40 games".
        return u"What to buy: "_s + QString::number(outcome.users.size()) + u" users, "_s +
               QString::number(lines) + u" games"_s;
    case WhatToBuyOutcome::Status::NoUsers:
        return u"What to buy: no users found, the ID list is as it was"_s;
    case WhatToBuyOutcome::Status::Stopped:
        return u"Stopped: nothing was written"_s;
    case WhatToBuyOutcome::Status::Failed:
        return u"Failed: the ID list is as it was"_s;
    }
    // A status that matches none of the cases yields an empty status text.
    return QString();
}

} // namespace

TfrmPoolEdit::TfrmPoolEdit(Settings &settings, const QStringList &userChoices, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(u"frmPoolEdit"_s);
    setWindowTitle(u"Setup"_s);

    speGamesTop = poolField(u"speGamesTop"_s, settings.games_pool_top, this);
    speGamesBot = poolField(u"speGamesBot"_s, settings.games_pool_bot, this);
    speUsers = poolField(u"speUsers"_s, settings.users_pool, this);
    speToBuy = poolField(u"speToBuy"_s, settings.tobuy_pool, this);
    chkGeekBuddies = new QCheckBox(u"Use Geekbuddies"_s, this);
    chkGeekBuddies->setObjectName(u"chkGeekBuddies"_s);
    chkGeekBuddies->setChecked(settings.buddies_pool);
    cobUserBuddies = new QComboBox(this);
    cobUserBuddies->setObjectName(u"cobUserBuddies"_s);
    cobUserBuddies->setEditable(true);
    // Typed names are not added to the list, but currentText still carries them to store.
    cobUserBuddies->setInsertPolicy(QComboBox::NoInsert);
    cobUserBuddies->addItems(userChoices);
    // Because the box is editable, the stored user is shown even when it is not among userChoices.
    cobUserBuddies->setCurrentText(settings.buddies_user);
    // The box starts enabled only when buddies are in use; after that the check box's toggled
    // signal keeps the two in step.
    cobUserBuddies->setEnabled(settings.buddies_pool);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u"Cancel"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Highest games from your collection:"_s, speGamesTop);
    form->addRow(u"Lowest games from your collection:"_s, speGamesBot);
    form->addRow(u"Number of users:"_s, speUsers);
    form->addRow(u"Number of games to buy:"_s, speToBuy);
    form->addRow(chkGeekBuddies, cobUserBuddies);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(chkGeekBuddies, &QCheckBox::toggled, cobUserBuddies, &QWidget::setEnabled);
    // The values are written before the dialog closes, and only on OK, so Cancel or closing the
    // window leaves the settings as they were.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPoolEdit::store()
{
    m_settings.games_pool_top = speGamesTop->value();
    m_settings.games_pool_bot = speGamesBot->value();
    m_settings.users_pool = speUsers->value();
    m_settings.tobuy_pool = speToBuy->value();
    m_settings.buddies_pool = chkGeekBuddies->isChecked();
    // Surrounding spaces are trimmed off the buddies user name before it is saved.
    m_settings.buddies_user = cobUserBuddies->currentText().trimmed();
}

void InstallWhatToBuyCommands(CommandHost &host)
{
    QAction *whatNext = host.addCommand(u"actWhatNext"_s, u"What to buy?"_s, {},
                                        u"Games that users who vote as you do rated best"_s);
    QAction *poolEdit = host.addCommand(u"actPoolEdit"_s, u"S"_s, {}, u"Setup"_s);
    host.placeCommand(whatNext, CommandPlace::IdListTools);
    host.placeCommand(poolEdit, CommandPlace::IdListTools);

    QObject::connect(poolEdit, &QAction::triggered, &host, [&host] {
        // A click while the host is busy is ignored, so setup cannot change during a run.
        if (host.isBusy())
            return;
        Session &session = host.session();
        // The historyUsers list supplies the names offered in the buddies box.
        TfrmPoolEdit dialog(session.settings, session.historyUsers, host.dialogParent());
        dialog.exec();
    });
    QObject::connect(whatNext, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        Session &session = host.session();
        RunControl &run = host.runControl();
        const WhatToBuyOutcome outcome = RunWhatToBuy(session, run, host.downloader());
        // Whatever happened inside, the window is idle again.
        while (host.isBusy())
            run.setBusy(false);
        // The ID list is shown again before the status is set, whatever the outcome was.
        host.showIdList();
        run.setStatus(StatusField::Current, outcomeText(outcome, int(session.idList.size())));
        // The loader starts only after the status text is set.
        if (outcome.startLoad)
            host.loadGames();
    });
}

} // namespace tabulon::gui
