#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace tabulon {
struct SiteConfig;
}

namespace tabulon::gui {

class Prompter;

// "Games played": the games a gamer played and those he did not, side by
// side, with their counts. A double-click on a line opens that game's page.
class TfrmPlayed : public QDialog
{
    Q_OBJECT
public:
    TfrmPlayed(const SiteConfig &site, Prompter &prompter, QWidget *parent = nullptr);

    // One game a line, each with its ID between parentheses.
    void setLists(const QStringList &played, const QStringList &unplayed);
    // Counts the lines into the four labels.
    void Stat();

    QPlainTextEdit *memPlayed = nullptr;
    QPlainTextEdit *memUnplayed = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openLine(QPlainTextEdit *list);

    const SiteConfig &m_site;
    Prompter &m_prompter;
    QLabel *labPlayed = nullptr;
    QLabel *labUnplayed = nullptr;
    QLabel *labTotal = nullptr;
    QLabel *labPerc = nullptr;
};

// "Games played" by year: one row per game, one column per year.
class TfrmPlayedYear : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPlayedYear(QWidget *parent = nullptr);

    void Years(int iIni, int iFin);
    void Game_set(int iRow, const QString &sPara);
    void Year_set(int iRow, int iYear, int iNumber);
    // Header row and column fixed, games sorted by name ignoring case.
    void Prepare();

    QTableWidget *grdPlayed = nullptr;
};

} // namespace tabulon::gui
