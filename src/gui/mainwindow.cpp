#include "mainwindow.h"

#include "common/paths.h"

#include <QLabel>

namespace tabulon::gui {

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_session(ProgramFolder())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tabulon"));
    auto *label = new QLabel(tr("Program folder: %1").arg(m_session.programFolder), this);
    label->setMargin(12);
    setCentralWidget(label);
}

} // namespace tabulon::gui
