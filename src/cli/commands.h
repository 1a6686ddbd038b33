#pragma once

#include <QStringList>
#include <QTextStream>

namespace tabulon::cli {

// Each command takes its own arguments (the program name first, then the
// command's options) and returns the exit code.
int runLoad(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runSettings(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runRunCartomat(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runUser(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runLargeCollection(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runGeeklist(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runFamily(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tabulon::cli
