/*
 * Lets the person pick a widget style from the keys QStyleFactory offers. A single click applies a
 * style at once as a preview. Select or a double click keeps it in the session's settings and the
 * settings file. Cancel puts back the style the settings file names. Style names are matched
 * without case, both when marking the running style and when applying one.
 */
#include "settings/styledialog.h"

#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "state/session.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

StyleDialog::StyleDialog(Session &session, const QString &settingsFile, QWidget *parent)
    : QDialog(parent), m_session(session), m_settingsFile(settingsFile)
{
    setObjectName(u"frmStyle"_s);
    setWindowTitle(u"Select a style"_s);

    lstStyles = new QListWidget;
    lstStyles->setObjectName(u"lstStyles"_s);
    // Sorted without case. The running style's row is made current by a name comparison that
    // ignores case; if none matches, no row is current and Select does nothing.
    QStringList names = QStyleFactory::keys();
    names.sort(Qt::CaseInsensitive);
    lstStyles->addItems(names);
    const QString current = QApplication::style()->name();
    for (int i = 0; i < lstStyles->count(); ++i)
        if (lstStyles->item(i)->text().compare(current, Qt::CaseInsensitive) == 0)
            lstStyles->setCurrentRow(i);

    auto *buttons = new QDialogButtonBox;
    btnSelect = buttons->addButton(u"Select"_s, QDialogButtonBox::AcceptRole);
    btnSelect->setObjectName(u"btnSelect"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(btnSelect, &QPushButton::clicked, this, &StyleDialog::select);
    connect(btnCancel, &QPushButton::clicked, this, &StyleDialog::reject);
    // The preview changes only the application's style; the settings stay untouched until Select.
    connect(lstStyles, &QListWidget::itemClicked, this,
            [](QListWidgetItem *item) { applyStyle(item->text()); });
    connect(lstStyles, &QListWidget::itemDoubleClicked, this, &StyleDialog::select);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstStyles);
    layout->addWidget(buttons);
}

bool StyleDialog::applyStyle(const QString &name)
{
    // The factory's own key, not the given name, is passed to setStyle. An unknown name changes
    // nothing and gives false.
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(key);
            return true;
        }
    }
    return false;
}

QString StyleDialog::storedStyle(const QString &settingsFile)
{
    IniFile ini;
    ini.load(settingsFile);
    // Read by the settings file's own rule for the key, default included.
    Settings settings;
    // If the file is missing, the key has no text, or FindSettingKey finds no rule, the
    // default-constructed Settings' style is returned as it is.
    const SettingKey *key = FindSettingKey(u"main"_s, u"style"_s);
    if (const auto text = ini.value(u"main"_s, u"style"_s); key && text)
        SetSettingFromText(*key, settings, *text);
    return settings.style;
}

void StyleDialog::select()
{
    const QListWidgetItem *item = lstStyles->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    applyStyle(name);
    // Shutdown writes the settings again: it must write this choice too.
    m_session.settings.style = name;
    IniFile ini;
    // The file is written if it loaded, or if it does not exist yet. An existing file that fails
    // to load is left alone, so its other keys are not lost; the session value is set either way.
    if (ini.load(m_settingsFile) || !QFileInfo::exists(m_settingsFile)) {
        ini.setValue(u"main"_s, u"style"_s, name);
        ini.save(m_settingsFile);
    }
    accept();
}

// Cancel, Escape and the close button all come here, so any preview is undone by reapplying the
// stored style.
void StyleDialog::reject()
{
    applyStyle(storedStyle(m_settingsFile));
    QDialog::reject();
}

} // namespace tabulon::gui
