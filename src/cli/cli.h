#pragma once

#include <QStringList>
#include <QTextStream>

namespace tabulon::cli {

// Runs the command line (program name first); output and errors go to the
// given streams so that tests can read them. Returns the exit code.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
int run(const QStringList &arguments);

} // namespace tabulon::cli
