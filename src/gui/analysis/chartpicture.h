#pragma once

#include <QString>

#include <functional>

class QAction;
class QChart;
class QChartView;
class QHBoxLayout;
class QMenu;
class QWidget;

namespace tabulon::gui {

class CommandHost;
class Prompter;

// Writes what the widget shows to a PNG file, whole or not at all; false,
// with the reason, when it could not be written.
bool SaveWidgetPicture(QWidget *widget, const QString &fileName, QString *error = nullptr);

// The buttons every chart window has beside "Close": "Copy to clipboard"
// (btnCopyClip) puts the chart's picture on the clipboard, "Save picture"
// (btnSavePicture) asks for a PNG file and writes it there. Added to the
// row, parented to owner. The suggested file is suggestedName in the home
// folder, or suggestedName itself when it is a whole path.
void AddChartPictureButtons(QHBoxLayout *row, QWidget *owner, QWidget *chart, Prompter &prompter,
                            const QString &suggestedName);

// A new chart without legend in an antialiased view named name.
QChartView *NewChartView(const QString &name, QWidget *parent);

// The popup of the main window's "Data charts" button (actChart): made on
// the first call, found again on later ones, so that every part adds its
// entries to the one menu.
QMenu *DataChartsMenu(CommandHost &host);
// An entry of that popup: open runs unless an operation is running or the
// game list is empty, which it says.
QAction *AddChartCommand(CommandHost &host, const QString &name, const QString &caption,
                         const std::function<void()> &open);

} // namespace tabulon::gui
