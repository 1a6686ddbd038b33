#pragma once

#include "consumers/picker.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

namespace tabulon {
struct Settings;
}

namespace tabulon::gui {

// "Game picker": the games of the game list that suit a number of players,
// and one of them picked at random with its picture. The choices are read
// from "Tabulink.ini" when the window opens and written when it closes.
class TfrmPicker : public QDialog
{
    Q_OBJECT
public:
    // lines: the game list (header first); imageFolder: where picture
    // names without a folder are; random: the source of the picks.
    TfrmPicker(const QStringList &lines, const Settings &settings, const QString &programFolder,
               const QString &imageFolder, RandomSource random, QWidget *parent = nullptr);

    const QList<PickerCandidate> &candidates() const { return m_candidates; }

signals:
    // The game's page on the site was asked for.
    void gotoGame(const QString &id);

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void pick();
    void showPicture();
    void gotoSelected();
    PickerChoice choice() const;

    const QStringList m_lines;
    const Settings &m_settings;
    const QString m_programFolder;
    const QString m_imageFolder;
    RandomSource m_random;
    QList<PickerCandidate> m_candidates;
    QPixmap m_picture;

    QSlider *tbPlayer = nullptr;
    QLabel *lbPlayer = nullptr;
    QButtonGroup *m_select = nullptr;
    QButtonGroup *m_base = nullptr;
    QListWidget *lbGames = nullptr;
    QLabel *lbCount = nullptr;
    QLabel *imgGame = nullptr;
    QPushButton *btnPick = nullptr;
    QPushButton *btnGoto = nullptr;
};

// "&S": the picker on the game list.
void InstallPickerCommands(class CommandHost &host);

} // namespace tabulon::gui
