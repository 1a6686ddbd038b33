#pragma once

#include "commandhost.h"
#include "mainwindow.h"
#include "prompter.h"
#include "tempfolder.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace tabulon::test {

// Answers the windows' questions from queues and records everything shown,
// so no test ever waits on a dialog.
class ScriptedPrompter : public gui::Prompter
{
public:
    void message(QWidget *, const QString &text, MessageKind kind) override
    {
        messages.append(text);
        messageKinds.append(kind);
    }
    bool askYesNo(QWidget *, const QString &text) override
    {
        questions.append(text);
        return yesNo.isEmpty() ? defaultYesNo : yesNo.dequeue();
    }
    Answer askYesNoCancel(QWidget *, const QString &text) override
    {
        questions.append(text);
        return yesNoCancel.isEmpty() ? Answer::Cancel : yesNoCancel.dequeue();
    }
    bool askRetryIgnore(QWidget *, const QString &text) override
    {
        questions.append(text);
        return false;
    }
    QString askText(QWidget *, const QString &title, const QString &prompt, const QString &,
                    bool *ok) override
    {
        questions.append(title + u'|' + prompt);
        if (ok)
            *ok = !texts.isEmpty();
        return texts.isEmpty() ? QString() : texts.dequeue();
    }
    QString chooseFolder(QWidget *, const QString &title, const QString &start) override
    {
        pickers.append(title + u'|' + start);
        return picks.isEmpty() ? QString() : picks.dequeue();
    }
    QString chooseFile(QWidget *, const QString &title, const QString &start,
                       const QString &filter) override
    {
        pickers.append(title + u'|' + start + u'|' + filter);
        return picks.isEmpty() ? QString() : picks.dequeue();
    }
    QString chooseSaveFile(QWidget *, const QString &title, const QString &start,
                           const QString &filter, const QString &suffix) override
    {
        pickers.append(title + u'|' + start + u'|' + filter + u'|' + suffix);
        return picks.isEmpty() ? QString() : picks.dequeue();
    }
    void openUrl(const QUrl &url) override { opened.append(url); }

    QStringList messages;
    QList<MessageKind> messageKinds; // beside messages
    QStringList questions;
    QQueue<bool> yesNo;
    bool defaultYesNo = false;
    QQueue<Answer> yesNoCancel; // an empty queue answers Cancel
    QQueue<QString> texts;
    QStringList pickers;
    QQueue<QString> picks; // an empty queue cancels the picker
    QList<QUrl> opened;
};

// A main window on a program folder, with a scripted prompter.
struct WindowUnderTest
{
    explicit WindowUnderTest(const QString &programFolder);
    std::unique_ptr<gui::TfrmMain> window;
    ScriptedPrompter *prompter = nullptr;
    gui::TfrmMain *operator->() const { return window.get(); }
    // A control or command of the window (or of a window it owns) by its
    // object name; fails the test when there is none.
    template <typename T> T *get(const QString &name) const;
};

// The demo program folder of the repository, copied into the folder, with a
// settings file that keeps every run off the network.
void copyDemo(const QString &to, const QByteArray &extraMainKeys = {});
// A widget or action of the window by its object name; fails the test when
// there is none.
template <typename T> T *named(const QObject *root, const QString &name);

// Acts on the modal dialog of type T once it is open (the window's command
// runs it with exec()); any other modal is cancelled, so nothing waits. Gives
// up after a while, so a dialog that never opens leaves nothing behind.
template <typename T> void whenModal(std::function<void(T *)> act, int tries = 200)
{
    QTimer::singleShot(10, [act, tries] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<T *>(modal))
            act(dialog);
        else if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
        else if (tries > 0)
            whenModal<T>(act, tries - 1);
    });
}

} // namespace tabulon::test

#include <QTest>

template <typename T> T *tabulon::test::named(const QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    // A missing control is a broken test, not a failed check: stop here
    // rather than crash on the null pointer with no word of which one.
    if (!found)
        qFatal("no child named %s", qPrintable(name));
    return found;
}

template <typename T> T *tabulon::test::WindowUnderTest::get(const QString &name) const
{
    return named<T>(window.get(), name);
}
