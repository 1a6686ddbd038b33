// The options: controls tied to the session's settings, the enabling rules
// between them, the display switches, and the option dialogs.

#include "commandhost.h"
#include "lists/idlistpanel.h"
#include "lists/listloaderpanel.h"
#include "loader/sepaedit.h"
#include "mainwindow.h"
#include "settings/daterangedialog.h"
#include "settings/optionbindings.h"
#include "settings/pathswindow.h"
#include "settings/styledialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

void TfrmMain::bindOptions()
{
    OptionBindings &b = *m_bindings;
    using S = Settings;

    // Loading
    b.bind(m_gamesGroup, &S::games);
    b.bind(cbNew, &S::newgames);
    b.bind(cbSkipOthers, &S::skip_others);
    b.bind(cbFiltered, &S::filtered);
    b.bind(cbAutoLoad, &S::auto_load);
    b.bind(cbOverXML, &S::overxml);
    b.bind(speReload, &S::reload);
    b.bind(cbSingleCall, &S::single_call);
    b.bind(cbOnlyFiles, &S::only_files);
    b.bind(cbValidXML, &S::valid_xml);
    b.bind(cbAlwaysRetry, &S::always_retry);
    b.bind(cbCountDup, &S::countdup);
    b.bind(cbCountDupRem, &S::countduprem);
    b.bind(speWait, &S::wait);
    b.bind(cbAirplane, &S::airplane_mode);
    b.bind(cbEngineAlt, &S::engine_alt);
    b.bind(cbCheckVer, &S::checkver);

    // Fields
    b.bind(cbDescri, &S::descri);
    b.bind(cbLimitDesc, &S::limitdesc);
    b.bind(cbPersNam, &S::persnam);
    b.bind(cbFirstDesi, &S::firstdesi);
    b.bind(cbFirstPubl, &S::firstpubl);
    b.bind(cbFirstArti, &S::firstarti);
    b.bind(cbRecoBest, &S::recobest);
    b.bind(cbBRNdetail, &S::brndetail);
    b.bind(cbPrice, &S::price);
    b.bind(cbExpStatus, &S::exp_status);
    b.bind(dtpFromDate, &S::from_date);
    b.bind(cbExpUsers, &S::exp_users);
    b.bind(m_imagesGroup, &S::images);
    b.bind(m_resGroup, &S::resolution);
    b.bind(cbPersImg, &S::persimg);
    b.bind(cbOverImg, &S::overimg);
    b.bind(cbImageNames, &S::image_names);
    b.bind(cbQRCode, &S::qrcode);
    b.bind(cbOverQR, &S::overqr);
    b.bind(cbDownVotes, &S::down_votes);
    b.bind(cbDownVotesExt, &S::down_votes_ext);
    b.bind(cbDownPlays, &S::down_plays);
    b.bind(cbDownPlayU, &S::down_playu);
    b.bind(cbDownPlayUser, &S::down_play_user);
    b.bind(cbDownLang, &S::down_lang);
    b.bind(cbDownTag, &S::download_tag);

    // Output
    b.bind(cbUnicode, &S::save_unicode);
    b.bind(cbAltResult, &S::save_alt_result);
    b.bind(cbAltCat, &S::save_alt_cat);
    b.bind(cbAltMec, &S::save_alt_mec);
    b.bind(cbAltDom, &S::save_alt_dom);
    b.bind(cbAltFam, &S::save_alt_fam);
    b.bindIndex(cobCartomat, &S::cartomat);

    connect(m_bindings, &OptionBindings::changed, this, &TfrmMain::optionChanged);
    connect(actSepaEdit, &QAction::triggered, this, &TfrmMain::actSepaEditExecute);
    connect(actDateEdit, &QAction::triggered, this, &TfrmMain::actDateEditExecute);
    connect(btnStyle, &QPushButton::clicked, this, &TfrmMain::chooseStyle);
}

void TfrmMain::settingsToControls()
{
    // Bounds first, so that a value outside them comes back bounded.
    applyDisplaySwitches();
    m_sources->showHistories();
    m_bindings->load();
    // The paths window shows settings too; without this it would show what
    // it was built with, and its next edit would write that back.
    if (m_paths)
        m_paths->loadFields();
    emit m_host->settingsShown();
}

void TfrmMain::optionChanged(QObject *control)
{
    const Settings &s = m_session.settings;
    // Asking again for the version check: checking the box, or touching
    // "Price info" while it is checked.
    if ((control == cbCheckVer && s.checkver) || (control == cbPrice && s.checkver))
        m_session.checkFirst = true;
    applyOptionDependencies(false);
}

void TfrmMain::applyOptionDependencies(bool atStartUp)
{
    // While an operation runs, the busy state decides; its end applies the
    // rules of the commands it disabled.
    if (isBusy())
        return;
    const Settings &s = m_session.settings;
    cbDownVotesExt->setEnabled(s.down_votes);
    cbBRNdetail->setEnabled(s.recobest);
    cbDownPlayU->setEnabled(s.down_plays);
    cbCountDupRem->setEnabled(s.countdup);
    dtpFromDate->setEnabled(s.exp_status);
    labFromDate->setEnabled(s.exp_status);
    speReload->setEnabled(s.overxml);
    labReload->setEnabled(s.overxml);
    for (QCheckBox *box : {cbAltCat, cbAltMec, cbAltDom, cbAltFam})
        box->setEnabled(s.save_alt_result);
    actDateEdit->setEnabled(s.down_plays || (!atStartUp && s.down_play_user));
    rgRes->setEnabled(s.images != ImagesMode::None);
}

void TfrmMain::applyDisplaySwitches()
{
    // Each switch only hides (or, for the picture, shows): what one load
    // hid stays hidden until the program restarts.
    const Settings &s = m_session.settings;
    m_idList->applyDisplaySwitches(s);
    // dezu: the "DEZU" export command hides here once it exists.
    if (!s.hiddenfeature) {
        // The search-page loaders hide here once they exist.
        cbEngineAlt->setVisible(false);
        imgBGGpowered->setVisible(true);
        // The box cannot show a delay outside the site's limits: it is
        // raised (or lowered), and the person told.
        const QString notice = CallsDelayNotice(s);
        speWait->setRange(kMinCallsDelayMs, kMaxCallsDelayMs);
        if (!notice.isEmpty())
            labCurrent->setText(notice);
    }
}

void TfrmMain::actSepaEditExecute()
{
    TfrmSepaEdit dialog(m_session.settings, this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.applyTo(m_session.settings);
}

void TfrmMain::actDateEditExecute()
{
    const bool capEnabled = cbDownPlayU->isEnabled() && cbDownPlayU->isChecked();
    DateRangeDialog dialog(m_session.settings, capEnabled, this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.applyTo(m_session.settings);
}

void TfrmMain::chooseStyle()
{
    StyleDialog dialog(m_session, settingsFile(), this);
    dialog.exec();
}

} // namespace tabulon::gui
