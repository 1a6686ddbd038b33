/*
 * Builds the paths window: ten line edits and two editable history combo boxes, each in a grid row
 * with its own Browse button, and three reset buttons below. Every control is tied to its Settings
 * member through OptionBindings, so a typed or picked path goes straight into the session's
 * settings. loadFields puts the session back into the controls in a fixed order: refill the two
 * histories, let the bindings load, then recompute the reset captions. Browse buttons fetch the
 * Prompter on each click, start it at the field's path resolved by dataPath, and use only a
 * non-empty answer. Reset buttons change the settings through ResetPaths and then reload every
 * control.
 */
#include "settings/pathswindow.h"

#include "common/paths.h"
#include "prompter.h"
#include "settings/datapaths.h"
#include "settings/optionbindings.h"
#include "state/rewriterules.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

namespace {
// Each filter is a run of description|pattern pairs; it goes through PickerFilter before it
// reaches the prompter.
const QString kTextFilter = u"TXT file (*.txt)|*.txt|All files (*.*)|*.*"_s;
// Differs from kTextFilter only in its caption; used for the Change chars and Modify games rows.
const QString kLowerTextFilter = u"txt file (*.txt)|*.txt|All files (*.*)|*.*"_s;
// Here the program may carry no extension, so every file is offered too.
const QString kProgramFilter = u"EXE file (*.exe)|*.exe|All files (*.*)|*.*"_s;
// Three choices: any .txt file, only names with the fixed prefix, or every file.
const QString kScriptFilter =
    u"Text files (*.txt)|*.txt|Cartomat scripts (vivudiv*.txt)|vivudiv*.txt|All files (*.*)|*.*"_s;
// Unlike the other filters, it has no catch-all entry.
const QString kTemplateFilter = u"Report file (*.txt)|*.txt"_s;
// The minimum width shared by all twelve path controls, so the middle grid column is at least this
// wide.
constexpr int kFieldWidth = 420;
} // namespace

// Qt::Tool makes this a tool window over its parent. The prompter getter is stored and called only
// when a Browse button is clicked.
TfrmPaths::TfrmPaths(Session &session, std::function<Prompter &()> prompter, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_session(session), m_prompter(std::move(prompter))
{
    setObjectName(u"frmPaths"_s);
    setWindowTitle(u"Paths"_s);
    // A child of the window, so it is deleted with it. It must exist before the bind calls and
    // before loadFields.
    m_bindings = new OptionBindings(m_session.settings, this);

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call appends one row: label in column 0, control in 1, button in 2. Rows therefore
    // appear in call order.
    auto addRow = [&](const QString &label, QWidget *field, QPushButton *browse) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(browse, row, 2);
        ++row;
    };
    auto browseButton = [](const QString &name) {
        auto *b = new QPushButton(u"Browse..."_s);
        b->setObjectName(name);
        return b;
    };

    edtResult = pathField(u"edtResult"_s);
    edtResult2 = pathField(u"edtResult2"_s);
    edtPathXML = pathField(u"edtPathXML"_s);
    edtPathUser = pathField(u"edtPathUser"_s);
    edtPathImages = pathField(u"edtPathImages"_s);
    edtPathGeeklists = pathField(u"edtPathGeeklists"_s);
    edtPathCsv = pathField(u"edtPathCsv"_s);
    edtChange = pathField(u"edtChange"_s);
    edtModify = pathField(u"edtModify"_s);
    edtPathCartomat = pathField(u"edtPathCartomat"_s);
    cobScript = new QComboBox;
    cobScript->setObjectName(u"cobScript"_s);
    cobTemplate = new QComboBox;
    cobTemplate->setObjectName(u"cobTemplate"_s);
    // Editable with NoInsert: any path can be typed, but Enter does not add it to the list. The
    // items come only from the session's histories.
    for (QComboBox *combo : {cobScript, cobTemplate}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(kFieldWidth);
    }

    // Row descriptions for the table-driven loops below; the UTF-16 literals are turned into
    // QStrings as each row is built.
    struct FolderRow
    {
        const char16_t *label;
        QLineEdit *edit;
        const char16_t *button;
        const char16_t *title;
    };
    struct FileRow
    {
        const char16_t *label;
        QLineEdit *edit;
        const char16_t *button;
        QString filter;
    };
    // The order of these arrays and of the loops sets the order of the rows: results, folders,
    // files, then script and template.
    const FileRow results[] = {
        {u"Result file", edtResult, u"btnBrowseResult", kTextFilter},
        {u"Old result file", edtResult2, u"btnBrowseResult2", kTextFilter},
    };
    const FolderRow folders[] = {
        {u"Path XML cache", edtPathXML, u"btnBrowseXML", u"Select XML cache path"},
        {u"Path user files", edtPathUser, u"btnBrowseUser", u"Select user files cache path"},
        {u"Path images", edtPathImages, u"btnBrowseImages", u"Select images path"},
        {u"Path geeklists", edtPathGeeklists, u"btnBrowseGeeklists", u"Select geeklists path"},
        {u"Path csv files", edtPathCsv, u"btnBrowseCsv", u"Select csv files path"},
    };
    const FileRow files[] = {
        {u"Change chars", edtChange, u"btnBrowseChange", kLowerTextFilter},
        {u"Modify games", edtModify, u"btnBrowseModify", kLowerTextFilter},
        {u"Path Cartomat", edtPathCartomat, u"btnBrowseCartomat", kProgramFilter},
    };
    // The edit and filter are copied into the click lambda because the row arrays are locals that
    // end with the constructor.
    auto addFile = [&](const FileRow &r) {
        QPushButton *b = browseButton(QString::fromUtf16(r.button));
        QLineEdit *edit = r.edit;
        const QString filter = r.filter;
        connect(b, &QPushButton::clicked, this, [this, edit, filter] { browseFile(edit, filter); });
        addRow(QString::fromUtf16(r.label), edit, b);
    };
    for (const FileRow &r : results)
        addFile(r);
    for (const FolderRow &r : folders) {
        QPushButton *b = browseButton(QString::fromUtf16(r.button));
        QLineEdit *edit = r.edit;
        const QString title = QString::fromUtf16(r.title);
        connect(b, &QPushButton::clicked, this, [this, edit, title] { browseFolder(edit, title); });
        addRow(QString::fromUtf16(r.label), edit, b);
    }
    for (const FileRow &r : files)
        addFile(r);
    QPushButton *scriptBrowse = browseButton(u"btnBrowseScript"_s);
    connect(scriptBrowse, &QPushButton::clicked, this,
            [this] { browseHistory(cobScript, kScriptFilter); });
    addRow(u"Script Cartomat"_s, cobScript, scriptBrowse);
    QPushButton *templateBrowse = browseButton(u"btnBrowseTemplate"_s);
    connect(templateBrowse, &QPushButton::clicked, this,
            [this] { browseHistory(cobTemplate, kTemplateFilter); });
    addRow(u"Print template"_s, cobTemplate, templateBrowse);

    // Created without text; refreshResetCaptions sets their captions when loadFields runs at the
    // end of the constructor.
    btnReset1 = new QPushButton;
    btnReset1->setObjectName(u"btnReset1"_s);
    btnReset2 = new QPushButton;
    btnReset2->setObjectName(u"btnReset2"_s);
    btnReset3 = new QPushButton;
    btnReset3->setObjectName(u"btnReset3"_s);
    auto *resets = new QVBoxLayout;
    // Captured by value on each pass, so the buttons call reset with 0, 1 and 2 in list order.
    int which = 0;
    for (QPushButton *b : {btnReset1, btnReset2, btnReset3}) {
        connect(b, &QPushButton::clicked, this, [this, which] { reset(which); });
        resets->addWidget(b);
        ++which;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(resets);
    // SetFixedSize holds the window at its layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // From here on, an edit is stored at once, so the window needs no OK button.
    m_bindings->bind(edtResult, &Settings::result);
    m_bindings->bind(edtResult2, &Settings::result2);
    m_bindings->bind(edtPathXML, &Settings::xmlpath);
    m_bindings->bind(edtPathUser, &Settings::userpath);
    m_bindings->bind(edtPathImages, &Settings::imagespath);
    m_bindings->bind(edtPathGeeklists, &Settings::geeklistspath);
    m_bindings->bind(edtPathCsv, &Settings::csvpath);
    m_bindings->bind(edtChange, &Settings::change);
    m_bindings->bind(edtModify, &Settings::modify);
    m_bindings->bind(edtPathCartomat, &Settings::cartomatpath);
    m_bindings->bindText(cobScript, &Settings::cartomatscript);
    m_bindings->bindText(cobTemplate, &Settings::printtemplate);
    // The captions are computed from the settings, which hold the result file, so they are redone
    // on every change of that field.
    connect(edtResult, &QLineEdit::textChanged, this, &TfrmPaths::refreshResetCaptions);

    // Runs only after every binding exists, so each control gets its stored value.
    loadFields();
}

// Only creates and names the edit; the caller places it in a row and binds it.
QLineEdit *TfrmPaths::pathField(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMinimumWidth(kFieldWidth);
    return edit;
}

// clear() and addItems() change the current text. The blockers keep those changes from reaching
// the bindings or any other listener, so no history entry or empty text is written into the
// settings.
void TfrmPaths::fillHistories()
{
    const QSignalBlocker scripts(cobScript);
    const QSignalBlocker templates(cobTemplate);
    cobScript->clear();
    cobScript->addItems(m_session.historyScripts);
    cobTemplate->clear();
    cobTemplate->addItems(m_session.historyTemplates);
}

// The histories come first because refilling them moves the current text. load() then writes the
// stored texts over it, and the captions last read the settings.
void TfrmPaths::loadFields()
{
    fillHistories();
    m_bindings->load();
    refreshResetCaptions();
}

void TfrmPaths::refreshResetCaptions()
{
    const QString folder = m_session.programFolder;
    const Settings &s = m_session.settings;
    // Each button's caption uses the same reset kind that reset() applies for that button, so a
    // caption describes its own button's action.
    btnReset1->setText(PathResetCaption(PathReset::ProgramFolder, folder, s));
    btnReset2->setText(PathResetCaption(PathReset::ProgramFolderWithoutDrive, folder, s));
    btnReset3->setText(PathResetCaption(PathReset::ResultFolder, folder, s));
}

void TfrmPaths::reset(int which)
{
    // The button number from the constructor picks the kind: 0 is btnReset1, 1 is btnReset2, 2 is
    // btnReset3.
    static const PathReset resets[] = {
        PathReset::ProgramFolder, PathReset::ProgramFolderWithoutDrive, PathReset::ResultFolder};
    // ResetPaths changes the settings directly, not through the controls, so loadFields must
    // follow to show the new values.
    ResetPaths(m_session.settings, resets[which], m_session.programFolder);
    loadFields();
}

// The folder dialog starts at the field's path resolved by dataPath. An empty answer counts as
// cancel and leaves the field as it was.
void TfrmPaths::browseFolder(QLineEdit *edit, const QString &title)
{
    const QString chosen =
        m_prompter().chooseFolder(this, title, m_session.settings.dataPath(edit->text()));
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

void TfrmPaths::browseFile(QLineEdit *edit, const QString &filter)
{
    const QString chosen = m_prompter().chooseFile(
        this, QString(), m_session.settings.dataPath(edit->text()), PickerFilter(filter));
    if (chosen.isEmpty())
        return;
    // The read below takes its path from settings.change, so it relies on the binding storing the
    // text that setText just changed.
    edit->setText(chosen);
    // The changes apply to the next sanitised text: read them now.
    if (edit == edtChange)
        m_session.substitutions =
            LoadChanges(m_session.settings.dataPath(m_session.settings.change));
}

// Only the current text is set. The chosen file is not added to the item list, which holds only
// the session's history.
void TfrmPaths::browseHistory(QComboBox *combo, const QString &filter)
{
    const QString chosen = m_prompter().chooseFile(
        this, QString(), m_session.settings.dataPath(combo->currentText()), PickerFilter(filter));
    if (!chosen.isEmpty())
        combo->setCurrentText(chosen);
}

// adjustSize comes first, so size() is the real fixed size when the saved position is checked.
// Without a screen, a 1024x768 area is assumed.
void TfrmPaths::placeFrom(const QString &settingsFile)
{
    adjustSize();
    const QScreen *screen = this->screen();
    const QSize screenSize = screen ? screen->availableSize() : QSize(1024, 768);
    move(LoadPathsWindowPos(settingsFile, screenSize, size()));
}

// Returns whatever SavePathsWindowPos reports; the position comes from pos().
bool TfrmPaths::savePosition(const QString &settingsFile)
{
    return SavePathsWindowPos(settingsFile, pos());
}

// The close is accepted, so the window hides as usual, and closedByUser lets the owner react.
void TfrmPaths::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closedByUser();
}

} // namespace tabulon::gui
