#pragma once

#include <QStringList>
#include <QTextStream>

#include <span>

namespace tabulon::cli {

// A command of tabulon-cli: the word that names it, its line in the usage,
// and what runs it. A command takes its own arguments (the program name
// first, then the command's options) and returns the exit code.
struct Command
{
    const char *name;
    const char *summary;
    int (*run)(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

// Every command, in the order the usage lists them; the one table both the
// dispatch and the usage read.
std::span<const Command> Commands();

// The exit code of a run that wrote its files without everything it asked
// for (games or pages that could not be had, named on the error stream).
inline constexpr int kExitSomeGamesMissing = 3;

int runLoad(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runSettings(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runRunCartomat(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runUser(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runLargeCollection(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runGeeklist(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runFamily(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runRank(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runFilter(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runPrint(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runUsers(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runWhatToBuy(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runExport(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runPrices(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runPick(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runToken(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runPlan(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runPlaysYear(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runScript(const QStringList &arguments, QTextStream &out, QTextStream &err);
int runSearch(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tabulon::cli
