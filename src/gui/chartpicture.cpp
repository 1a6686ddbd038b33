/*
 * Gives chart windows their picture helpers. SaveWidgetPicture grabs a widget, encodes it as PNG
 * in memory and passes the bytes to WriteFileAtomic. AddChartPictureButtons makes two buttons
 * whose handlers grab the chart when clicked: one puts it on the clipboard, the other saves it to
 * a file chosen through the Prompter. DataChartsMenu makes the one "Data charts" popup on the
 * dialog parent, or finds it again by its objectName popChart.
 */
#include "chartpicture.h"

#include "commandhost.h"
#include "common/textfile.h"
#include "prompter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

bool SaveWidgetPicture(QWidget *widget, const QString &fileName, QString *error)
{
    // The PNG is built in memory first, so a failed encode returns before the target file is
    // touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!widget->grab().save(&buffer, "PNG")) {
        if (error)
            *error = u"The picture could not be made"_s;
        return false;
    }
    return WriteFileAtomic(fileName, png, error);
}

void AddChartPictureButtons(QHBoxLayout *row, QWidget *owner, QWidget *chart, Prompter &prompter,
                            const QString &suggestedName)
{
    auto *copy = new QPushButton(u"Copy to clipboard"_s, owner);
    copy->setObjectName(u"btnCopyClip"_s);
    // The chart is grabbed at click time, so the picture shows what is drawn then; owner as
    // context ends the connection with the window.
    QObject::connect(copy, &QPushButton::clicked, owner,
                     [chart] { QApplication::clipboard()->setPixmap(chart->grab()); });
    auto *save = new QPushButton(u"Save picture"_s, owner);
    save->setObjectName(u"btnSavePicture"_s);
    // The prompter is captured by reference and must outlive owner; suggestedName is copied.
    QObject::connect(save, &QPushButton::clicked, owner, [owner, chart, &prompter, suggestedName] {
        const QString file = prompter.chooseSaveFile(
            owner, u"Save picture"_s, QDir::homePath() + u'/' + suggestedName,
            PickerFilter(u"PNG picture (*.png)|*.png"_s), u"png"_s);
        // An empty name means the picker was cancelled.
        if (file.isEmpty())
            return;
        QString error;
        if (!SaveWidgetPicture(chart, file, &error))
            prompter.message(owner, u"The picture could not be saved: "_s + error,
                             MessageKind::Error);
    });
    row->addWidget(copy);
    row->addWidget(save);
}

QMenu *DataChartsMenu(CommandHost &host)
{
    QWidget *window = host.dialogParent();
    if (auto *menu = window->findChild<QMenu *>(u"popChart"_s, Qt::FindDirectChildrenOnly))
        return menu;
    QAction *actChart = host.addCommand(u"actChart"_s, u"Data charts"_s);
    auto *menu = new QMenu(window);
    menu->setObjectName(u"popChart"_s);
    actChart->setMenu(menu);
    host.placeCommand(actChart, CommandPlace::GameList);
    return menu;
}

} // namespace tabulon::gui
