#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tabulon {
struct Session;
}

namespace tabulon::gui {

// "Select a style": a click previews a style, Select (or a double click)
// keeps it and writes it to the settings file, Cancel puts back the style
// the settings file names.
class StyleDialog : public QDialog
{
    Q_OBJECT
public:
    StyleDialog(Session &session, const QString &settingsFile, QWidget *parent = nullptr);

    void reject() override;

    // Applies a style by name (any case); false when there is no such style.
    static bool applyStyle(const QString &name);
    // The style the settings file names (the platform's default when it
    // names none: "Fusion" here, "Windows" on Windows).
    static QString storedStyle(const QString &settingsFile);

private:
    void select();

    Session &m_session;
    QString m_settingsFile;

    QListWidget *lstStyles = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace tabulon::gui
