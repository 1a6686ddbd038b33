#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace tabulon::gui {

class Prompter;

// Writes what the widget shows to a PNG file, whole or not at all.
bool SaveWidgetPicture(QWidget *widget, const QString &fileName, QString *error = nullptr);

// "Save picture" for a chart window: asks where (suggesting the name in the
// program folder) and saves the chart view there as PNG, saying so when it
// cannot.
QPushButton *SavePictureButton(QWidget *parent, QWidget *chartView, Prompter &prompter,
                               const QString &suggestedFile);

} // namespace tabulon::gui
