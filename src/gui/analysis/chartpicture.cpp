#include "analysis/chartpicture.h"

#include "common/textfile.h"
#include "prompter.h"

#include <QBuffer>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tabulon::gui {

bool SaveWidgetPicture(QWidget *widget, const QString &fileName, QString *error)
{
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

QPushButton *SavePictureButton(QWidget *parent, QWidget *chartView, Prompter &prompter,
                               const QString &suggestedFile)
{
    auto *button = new QPushButton(u"Save picture"_s, parent);
    button->setObjectName(u"btnSavePicture"_s);
    QObject::connect(button, &QPushButton::clicked, parent, [=, &prompter] {
        const QString file =
            prompter.chooseSaveFile(parent, u"Save picture"_s, suggestedFile,
                                    PickerFilter(u"PNG picture (*.png)|*.png"_s), u"png"_s);
        if (file.isEmpty())
            return;
        QString error;
        if (!SaveWidgetPicture(chartView, file, &error))
            prompter.message(parent, u"The picture was not saved: "_s + error, MessageKind::Error);
    });
    return button;
}

} // namespace tabulon::gui
