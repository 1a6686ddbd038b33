#pragma once

#include "cli.h"
#include "tempfolder.h"

#include <QStringList>
#include <QTextStream>

namespace tabulon::test {

// What one in-process run of the command line gave.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Runs tabulon-cli with the arguments (without the program name).
inline CliRun runCli(const QStringList &arguments)
{
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = cli::run(QStringList{QStringLiteral("tabulon-cli")} + arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace tabulon::test
