#pragma once

#include <QString>

class QHBoxLayout;
class QMenu;
class QWidget;

namespace tabulon::gui {

class CommandHost;
class Prompter;

// Writes the widget's picture as a PNG file; false, with the reason, when
// the file could not be written (the old file, if any, stays).
bool SaveWidgetPicture(QWidget *widget, const QString &fileName, QString *error = nullptr);

// The buttons every chart window has beside "Close": "Copy to clipboard"
// (btnCopyClip) puts the chart's picture on the clipboard, "Save picture"
// (btnSavePicture) asks for a PNG file and writes it there. Added to the
// row, parented to owner.
void AddChartPictureButtons(QHBoxLayout *row, QWidget *owner, QWidget *chart, Prompter &prompter,
                            const QString &suggestedName);

// The popup of the main window's "Data charts" button (actChart): made on
// the first call, found again on later ones, so that every part adds its
// entries to the one menu.
QMenu *DataChartsMenu(CommandHost &host);

} // namespace tabulon::gui
