/*
 * Helpers for GUI tests: WindowUnderTest builds a main window on a program folder and puts a
 * ScriptedPrompter in it, reachable through prompter. copyDemo fills a folder from the demo
 * example with copyTree, then writes a fresh tabulon.ini over any copied one.
 */
#include "guitest.h"

#include "tempfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tabulon::test {

WindowUnderTest::WindowUnderTest(const QString &programFolder)
    : window(std::make_unique<gui::TfrmMain>(programFolder))
{
    auto scripted = std::make_unique<ScriptedPrompter>();
    prompter = scripted.get();
    window->setPrompter(std::move(scripted));
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative path is appended as is, so to must end with a separator.
        const QString target = to + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

void copyDemo(const QString &to, const QByteArray &extraMainKeys)
{
    copyTree(QStringLiteral(TABULON_SOURCE_DIR "/examples/demo/"), to);
    QFile ini(to + u"tabulon.ini"_s);
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[main]\r\nairplane_mode=1\r\n" + extraMainKeys);
}

} // namespace tabulon::test
