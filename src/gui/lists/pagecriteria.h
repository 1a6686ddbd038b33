#pragma once

#include "lists/searchpages.h"
#include "settings/dialogsection.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QButtonGroup;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulon::gui {

class CommandHost;

// A dialog that asks the criteria of a listing-page load: text fields, the
// "Sorting" and "Direction" groups and, for the searches with a page limit,
// "Max page". It remembers every field, as typed, in its section of the
// settings file: read when it opens, written when it closes, confirmed or
// not.
class TfrmPageCriteria : public QDialog
{
    Q_OBJECT
public:
    struct Field
    {
        QString key;
        QString caption;
        QString objectName;
        QString fallback;
    };
    struct Layout
    {
        QString section;
        QString caption;
        QString confirm; // "OK" or "Download"
        QList<Field> fields;
        QString sortKey = QStringLiteral("item");
        QString descKey = QStringLiteral("desc");
        bool maxPage = false; // "Max page" with its note
    };
    TfrmPageCriteria(const QString &programFolder, const Layout &layout, QWidget *parent = nullptr);

    QString value(const QString &key) const;
    PageSort sort() const;
    QLabel *fieldLabel(const QString &key) const { return m_labels.value(key); }

    void done(int result) override;

protected:
    virtual void sortChanged() {}

private:
    DialogSection m_section;
    Layout m_layout;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QLabel *> m_labels;
    QButtonGroup *m_sort = nullptr;
    QButtonGroup *m_direction = nullptr;
};

// "Read ranks' IDs": with a sort item other than "Rank" the caption reads
// "Read items' IDs" and the bounds "Item start" and "Item end".
class TfrmRankEdit : public TfrmPageCriteria
{
    Q_OBJECT
public:
    TfrmRankEdit(const QString &programFolder, QWidget *parent = nullptr);

protected:
    void sortChanged() override;
};

class TfrmAdvancedEdit : public TfrmPageCriteria
{
    Q_OBJECT
public:
    TfrmAdvancedEdit(const QString &programFolder, QWidget *parent = nullptr);
    // The criteria as the loader takes them: an empty or non-integer year,
    // age or designer is left out, a weight is read with "." or the
    // person's decimal mark, a non-integer maximum page is 50.
    AdvancedCriteria criteria() const;
};

class TfrmDesiEdit : public TfrmPageCriteria
{
    Q_OBJECT
public:
    TfrmDesiEdit(const QString &programFolder, QWidget *parent = nullptr);
};

class TfrmPublEdit : public TfrmPageCriteria
{
    Q_OBJECT
public:
    TfrmPublEdit(const QString &programFolder, QWidget *parent = nullptr);
};

class TfrmCMSEdit : public TfrmPageCriteria
{
    Q_OBJECT
public:
    TfrmCMSEdit(const QString &programFolder, QWidget *parent = nullptr);
};

// "Load rankings", "Advanced", "Designer", "Publisher" and "Category /
// Mechanism" on the Sources tab, shown with the hidden features.
void InstallPageLoaderCommands(CommandHost &host);

} // namespace tabulon::gui
