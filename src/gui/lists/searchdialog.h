#pragma once

#include "lists/othersources.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tabulon::gui {

class CommandHost;

// "Search": search texts on the left (a double click searches a line), the
// games found in the middle, the IDs chosen on the right (a double click
// empties them). "Confirm" closes with Result set.
class TfrmSearch : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<std::optional<QList<SearchHit>>(const QString &text)>;
    using Tell = std::function<void(const QString &text)>;
    TfrmSearch(Search search, Tell tell, QWidget *parent = nullptr);

    // Empties the texts, the search field, the games found and the IDs chosen.
    void clear();
    void search(const QString &text);
    // The chosen IDs, one a line.
    QStringList chosen() const;
    bool Result = false;
    // The IDs of the games found, beside the entries.
    QStringList slID;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(bool all);

    Search m_search;
    Tell m_tell;
    QPlainTextEdit *memSearch;
    QLineEdit *edtSearch;
    QListWidget *lboResult;
    QPlainTextEdit *memResult;
};

// "S" beneath the ID list, the extraction of the game list's expansions and
// accessories, and, with the full display, "All" and "KS".
void InstallOtherSourceCommands(CommandHost &host);

} // namespace tabulon::gui
