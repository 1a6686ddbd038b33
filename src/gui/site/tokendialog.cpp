/*
 * A modal dialog for the site's API token. It explains where the token is kept, shows which source
 * is in use, and stores a typed token in the keychain or removes it. Store is enabled only while
 * the password field holds non-blank text. After each store or removal, the source line is
 * recomputed and the outcome is shown below it. InstallTokenCommands adds the command that opens
 * the dialog and ignores the command while the host is busy.
 */
#include "site/tokendialog.h"

#include "commandhost.h"
#include "site/token.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

TfrmToken::TfrmToken(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmToken"_s);
    setWindowTitle(u"Site token"_s);

    // Built from the same constants the token code uses, so the service, entry and variable names
    // shown always match them.
    auto *intro = new QLabel(
        u"The site asks for an API token. It is kept in the system keychain (service \""_s +
            QString::fromUtf16(kTokenKeychainService) + u"\", entry \""_s +
            QString::fromUtf16(kTokenKeychainKey) +
            u"\"), never in tabulon.ini, and is sent to the site's own address only. The "
            "environment variable "_s +
            QString::fromUtf16(kTokenVariable) + u" comes first when it is set."_s,
        this);
    intro->setWordWrap(true);

    labSource = new QLabel(this);
    labSource->setObjectName(u"labSource"_s);

    edtToken = new QLineEdit(this);
    edtToken->setObjectName(u"edtToken"_s);
    edtToken->setEchoMode(QLineEdit::Password);
    edtToken->setPlaceholderText(u"Paste the token here"_s);
    auto *tokenLabel = new QLabel(u"&Token:"_s, this);
    tokenLabel->setBuddy(edtToken);

    btnStore = new QPushButton(u"&Store"_s, this);
    btnStore->setObjectName(u"btnStore"_s);
    // Off at start; the textChanged connection below turns it on for any text that is not only
    // blanks.
    btnStore->setEnabled(false);
    btnClear = new QPushButton(u"&Remove from keychain"_s, this);
    btnClear->setObjectName(u"btnClear"_s);
    btnClose = new QPushButton(u"Close"_s, this);
    btnClose->setObjectName(u"btnClose"_s);

    labOutcome = new QLabel(this);
    labOutcome->setObjectName(u"labOutcome"_s);
    labOutcome->setWordWrap(true);

    auto *entry = new QHBoxLayout;
    entry->addWidget(tokenLabel);
    entry->addWidget(edtToken, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStore);
    buttons->addWidget(btnClear);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(labSource);
    layout->addLayout(entry);
    layout->addWidget(labOutcome);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(edtToken, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnStore->setEnabled(!text.trimmed().isEmpty()); });
    connect(btnStore, &QPushButton::clicked, this, &TfrmToken::store);
    connect(btnClear, &QPushButton::clicked, this, &TfrmToken::clear);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the source line once at start, with an empty outcome.
    showSource();
}

// Both labels are rewritten on each call. An empty outcome clears the last message, and the source
// is asked again, so it reflects a store or removal just made.
void TfrmToken::showSource(const QString &outcome)
{
    labSource->setText(u"API token in use: "_s + TokenSourceText(ApiTokenSource()));
    labOutcome->setText(outcome);
}

void TfrmToken::store()
{
    QString error;
    // On failure, error receives the reason, which is shown after the fixed text.
    const bool stored = StoreApiToken(edtToken->text(), &error);
    // Whatever happened, the typed secret does not stay in the window.
    edtToken->clear();
    showSource(stored ? u"The token was stored in the keychain."_s
                      : u"The token was not stored: "_s + error);
}

void TfrmToken::clear()
{
    QString error;
    // Same pattern as store(); the field is untouched because nothing was typed for a removal.
    const bool removed = ClearApiToken(&error);
    showSource(removed ? u"The token was removed from the keychain."_s
                       : u"The token was not removed: "_s + error);
}

void InstallTokenCommands(CommandHost &host)
{
    QAction *token = host.addCommand(u"actSiteToken"_s, u"Site &token\u2026"_s);
    host.placeCommand(token, CommandPlace::Sources);
    // With host as the context object, the connection ends when host is destroyed. Each trigger
    // builds a fresh dialog on the stack and runs it modally; it is gone when exec returns.
    QObject::connect(token, &QAction::triggered, &host, [&host] {
        if (host.isBusy())
            return;
        TfrmToken dialog(host.dialogParent());
        dialog.exec();
    });
}

} // namespace tabulon::gui
