#pragma once

#include "state/session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

#include <optional>

namespace tabulon::cli {

// The options every command takes: --home DIR, --profile NAME and
// --option key=value.
struct CommonOptions
{
    QCommandLineOption home{QStringLiteral("home"),
                            QStringLiteral("Uses DIR as the program folder."),
                            QStringLiteral("DIR")};
    QCommandLineOption option{QStringLiteral("option"),
                              QStringLiteral("Sets a key of section \"main\" or \"setup\" "
                                             "(key or section/key) for this run only, without "
                                             "saving it (repeatable)."),
                              QStringLiteral("key=value")};
    QCommandLineOption profile{QStringLiteral("profile"),
                               QStringLiteral("Loads the profile NAME of the program folder "
                                              "first."),
                               QStringLiteral("NAME")};

    void addTo(QCommandLineParser &parser) const;
    // Sets up the session: program folder, then the settings file of the
    // program folder (its section "site" too), then the profile, then the
    // --option overrides. Nothing is written back. False, with the reason on
    // err, when the profile does not exist or an override names no key or
    // has a value the key cannot take.
    bool prepare(const QCommandLineParser &parser, Session &session, QTextStream &err) const;
};

// Parses a command's arguments. Gives the exit code when the command ends
// here (help shown: 0; bad usage, or an argument where none is taken: 2),
// nothing when it goes on.
std::optional<int> ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    QTextStream &out, QTextStream &err, bool takesArguments = true);

} // namespace tabulon::cli
