#pragma once

#include "session.h"

#include <QMainWindow>

namespace tabulon::gui {

// The main window. It owns the session and binds its controls to it.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    Session &session() { return m_session; }

private:
    Session m_session;
};

} // namespace tabulon::gui
