/*
 * Sets up the window side of GUI tests: a main window whose prompter answers from queues, and a
 * demo program folder copied with a fresh settings file.
 */
#include "guitest.h"

#include "tempfolder.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tabulon::test {

WindowUnderTest::WindowUnderTest(const QString &programFolder)
    : window(std::make_unique<gui::TfrmMain>(programFolder))
{
    // The raw pointer is kept before the move hands ownership to the window, so tests can still
    // queue answers and read what was shown.
    auto scripted = std::make_unique<ScriptedPrompter>();
    prompter = scripted.get();
    window->setPrompter(std::move(scripted));
}

void copyDemo(const QString &to, const QByteArray &extraMainKeys)
{
    copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), to);
    QFile ini(to + u"tabulon.ini"_s);
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[main]\r\nairplane_mode=1\r\n" + extraMainKeys);
}

} // namespace tabulon::test
