/*
 * Helpers for chart windows: a factory for chart views, picture export to the clipboard or to a
 * PNG file, and registration of chart commands under one shared "Data charts" menu.
 * AddChartCommand puts each command into the menu that DataChartsMenu creates once on the host's
 * dialog parent and afterwards finds by object name. Each command opens its chart only when the
 * host is not busy and the game list has lines.
 */
#include "analysis/chartpicture.h"

#include "commandhost.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "controls.h"
#include "prompter.h"
#include "state/session.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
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
    // The picture is encoded to PNG in memory first, so a failed encoding never touches the target
    // file.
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
    QPushButton *copy = controls::pushButton(u"btnCopyClip"_s, u"Copy to clipboard"_s, owner);
    QObject::connect(copy, &QPushButton::clicked, owner,
                     [chart] { QApplication::clipboard()->setPixmap(chart->grab()); });
    QPushButton *save = controls::pushButton(u"btnSavePicture"_s, u"Save picture"_s, owner);
    // prompter is captured by reference and must outlive the owner's buttons.
    QObject::connect(save, &QPushButton::clicked, owner, [owner, chart, &prompter, suggestedName] {
        const QString file = prompter.chooseSaveFile(
            owner, u"Save picture"_s, QDir(QDir::homePath()).filePath(suggestedName),
            PickerFilter(u"PNG picture (*.png)|*.png"_s), u"png"_s);
        // An empty file name means the dialog was cancelled.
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

QChartView *NewChartView(const QString &name, QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QMenu *DataChartsMenu(CommandHost &host)
{
    QWidget *window = host.dialogParent();
    // Because the menu is a direct child of the window, later calls return the same menu, and
    // "actChart" is added and placed only once.
    if (auto *menu = window->findChild<QMenu *>(u"popChart"_s, Qt::FindDirectChildrenOnly))
        return menu;
    QAction *actChart = host.addCommand(u"actChart"_s, u"Data charts"_s);
    auto *menu = new QMenu(window);
    menu->setObjectName(u"popChart"_s);
    actChart->setMenu(menu);
    host.placeCommand(actChart, CommandPlace::GameList);
    return menu;
}

QAction *AddChartCommand(CommandHost &host, const QString &name, const QString &caption,
                         const std::function<void()> &open)
{
    QAction *action = host.addCommand(name, caption);
    DataChartsMenu(host)->addAction(action);
    QObject::connect(action, &QAction::triggered, &host, [&host, open] {
        // While the host is busy, a trigger is ignored.
        if (host.isBusy())
            return;
        // An empty game list gives a message instead of opening the chart.
        if (host.session().slResult.isEmpty()) {
            host.runControl().message(u"The game list is empty"_s);
            return;
        }
        open();
    });
    return action;
}

} // namespace tabulon::gui
