/*
 * Tests the API-token dialog against a fake keychain, whose stored value and failing flag the
 * tests read and set. The first test types a token into the password field and stores it. It
 * expects the field to empty at once, the source label to report the keychain and the outcome
 * label never to echo the token. Remove then empties the keychain, and a failing keychain produces
 * a locked message while the field is still cleared. The second test opens the dialog modally from
 * the main window's action.
 */
#include "fakekeychain.h"
#include "guitest.h"
#include "site/tokendialog.h"
#include "tempfolder.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tabulon;
using namespace tabulon::test;
using namespace Qt::StringLiterals;

class TestTokenDialog : public QObject
{
    Q_OBJECT
private slots:
    // The token goes from a password field into the keychain, leaves the
    // field at once, and comes out again with "Remove".
    void storeAndRemove()
    {
        FakeKeychain keychain;
        gui::TfrmToken dialog;
        auto *field = named<QLineEdit>(&dialog, u"edtToken"_s);
        auto *store = named<QPushButton>(&dialog, u"btnStore"_s);
        auto *source = named<QLabel>(&dialog, u"labSource"_s);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(source->text(), u"API token in use: none"_s);
        // Store stays disabled until the field has text.
        QVERIFY(!store->isEnabled());

        QTest::keyClicks(field, u"tok-123.abc"_s);
        QVERIFY(store->isEnabled());
        QTest::mouseClick(store, Qt::LeftButton);
        QCOMPARE(keychain.stored, std::optional<QString>(u"tok-123.abc"_s));
        QVERIFY(field->text().isEmpty());
        QVERIFY(source->text().contains(u"from the keychain"_s));
        // The outcome text may report the store but must not contain the token itself.
        QVERIFY(!dialog.findChild<QLabel *>(u"labOutcome"_s)->text().contains(u"tok-123"_s));

        QTest::mouseClick(named<QPushButton>(&dialog, u"btnClear"_s), Qt::LeftButton);
        QVERIFY(!keychain.stored);
        QCOMPARE(source->text(), u"API token in use: none"_s);

        // A keychain that refuses says so; nothing is kept in the field.
        keychain.failing = true;
        QTest::keyClicks(field, u"tok-456"_s);
        QTest::mouseClick(store, Qt::LeftButton);
        QVERIFY(
            named<QLabel>(&dialog, u"labOutcome"_s)->text().contains(u"The keychain is locked"_s));
        // The field is emptied even when the keychain refuses the token.
        QVERIFY(field->text().isEmpty());
    }

    // The main window opens it from "Site token…".
    void openedFromTheWindow()
    {
        FakeKeychain keychain;
        TempFolder home;
        WindowUnderTest w(home.path());
        bool opened = false;
        whenModal<gui::TfrmToken>([&](gui::TfrmToken *dialog) {
            opened = true;
            // Accepting ends the modal dialog, so trigger() returns and the flag can be checked.
            dialog->accept();
        });
        w.get<QAction>(u"actSiteToken"_s)->trigger();
        QVERIFY(opened);
    }
};

QTEST_MAIN(TestTokenDialog)
#include "tst_tokendialog.moc"
