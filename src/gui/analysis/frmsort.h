#pragma once

#include "analysis/ranks.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;

namespace tabulon {
class RunControl;
struct Session;
} // namespace tabulon

namespace tabulon::gui {

class CommandHost;
class PictureBox;
class Prompter;
class RankingModel;

// "Sort games": two games side by side, the person picks the one they
// prefer, and the ranking beside them follows at once. Keys 1 and 2 pick the
// left or the right game, 3, 4 and 5 change the left, both or the right one.
// The ranking is read from its rank file when the window opens and written
// back when it closes.
class TfrmSort : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSort(Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmSort() override;

    // What the opener lends the window: the progress of loading and saving,
    // the site address of the game pages, and the images folder in which a
    // picture given by its bare name is looked for.
    void setProgressBar(RunControl *progress) { ProgressBar = progress; }
    void setSiteBase(const QString &base) { m_siteBase = base; }
    void setImagesFolder(const QString &folder) { m_imagesFolder = folder; }

    // Takes the rank file as the one to save to, and reads it when it is
    // there. A file that cannot be read is moved aside, never overwritten;
    // when it cannot even be moved, this visit saves nothing.
    void LoadRanks(const QString &sFilename);
    // Adds the base games of the result file that the ranking lacks.
    void LoadGames(const QString &sFilename);
    void ListUpdate();
    // Shows a new random pair; with fewer than three games there is none.
    void PrepareFight();
    // Writes the ranking to its rank file (removing the file when no game
    // has fought). When that fails the person is asked; false when they
    // keep the window open.
    bool SaveRanks();

    TRankList &rankList() { return rlGames; }
    QString datafile() const { return Datafile; }
    int game1() const { return Game1; }
    int game2() const { return Game2; }

protected:
    // Closing saves; when saving fails the person chooses between keeping
    // the window open and giving up this visit's duels.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildLayout();
    void showGame(int side);
    QString picturePath(const QString &image) const;
    // The game on the side (1 left, 2 right) wins its duel.
    void win(int side);
    // A new game on the side, against the other one.
    void change(int side);
    void actClearExecute();
    void openGamePage(const QModelIndex &index);

    Prompter &m_prompter;
    RunControl *ProgressBar = nullptr;
    TRankList rlGames;
    QString Datafile;
    int Game1 = -1;
    int Game2 = -1;
    QString m_siteBase;
    QString m_imagesFolder;
    bool m_closing = false;

    RankingModel *m_ranking = nullptr;
    QAction *actWin1 = nullptr;
    QAction *actWin2 = nullptr;
    QAction *actChange1 = nullptr;
    QAction *actChangeBoth = nullptr;
    QAction *actChange2 = nullptr;
    QAction *actClear = nullptr;
    QAction *actClose = nullptr;
    QListView *lbGames = nullptr;
    PictureBox *imgGame1 = nullptr;
    PictureBox *imgGame2 = nullptr;
    QLabel *labGame1 = nullptr;
    QLabel *labGame2 = nullptr;
};

// The main window's "S&ort games": checks the result file, opens the sort
// window on the rank file of the user (and geeklist) of the session, and
// runs it modally; the main window is busy meanwhile. The window is
// returned unopened by prepareSortWindow, for a caller that shows it its
// own way; it is null when the result file is missing (the person is told).
std::unique_ptr<TfrmSort> prepareSortWindow(Session &session, RunControl &run, Prompter &prompter,
                                            QWidget *parent);
void actSortExecute(Session &session, RunControl &run, Prompter &prompter, QWidget *parent);
// Adds "S&ort games" (Alt+S) to the main window's commands on the game list.
void InstallSortCommands(CommandHost &host);

} // namespace tabulon::gui
