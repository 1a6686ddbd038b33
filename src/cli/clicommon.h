#pragma once

#include "session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

namespace tabulon::cli {

// The options every command takes: --home DIR and --option key=value.
struct CommonOptions
{
    QCommandLineOption home{QStringLiteral("home"),
                            QStringLiteral("Uses DIR as the program folder."),
                            QStringLiteral("DIR")};
    QCommandLineOption option{QStringLiteral("option"),
                              QStringLiteral("Sets a key of section \"main\" for this run only "
                                             "(repeatable)."),
                              QStringLiteral("key=value")};

    void addTo(QCommandLineParser &parser) const;
    // Sets up the session: program folder, default settings, then the
    // --option overrides. False, with the reason on err, when an override
    // names no key or has a value the key cannot take.
    bool prepare(const QCommandLineParser &parser, Session &session, QTextStream &err) const;
};

} // namespace tabulon::cli
