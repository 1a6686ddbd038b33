#pragma once

#include <QStringList>
#include <QTextStream>

namespace tabulon::cli {

// Runs the command line (program name first); output and errors go to the
// given streams so that tests can read them. Returns the exit code.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
int run(const QStringList &arguments);

// Where commands read their standard input from (a token, say): the given
// stream, or the process's standard input for nullptr. Tests put a stream
// of their own here.
void SetCommandInput(QTextStream *in);
QTextStream &CommandInput();
// Whether the command input is a terminal a person types into.
bool CommandInputIsTerminal();

} // namespace tabulon::cli
