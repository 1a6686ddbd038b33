#pragma once

#include "site/downloader.h"
#include "state/session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>
#include <optional>

namespace tabulon {
class RunControl;
class TDMInternet;
} // namespace tabulon

namespace tabulon::cli {

// The download engine of a command: in airplane mode one that never
// touches the network (the network engine is not even built), else the
// session's configured engine.
class CommandDownloader
{
public:
    CommandDownloader(Session &session, RunControl &run);
    ~CommandDownloader();
    Downloader &get();

private:
    OfflineDownloader m_offline;
    std::unique_ptr<TDMInternet> m_internet;
};

// The options every command takes: --home DIR, --profile NAME,
// --option key=value and --airplane.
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
    QCommandLineOption airplane{QStringLiteral("airplane"),
                                QStringLiteral("Works from the caches only, without the network "
                                               "(airplane mode for this run).")};

    void addTo(QCommandLineParser &parser) const;
    // Sets up the session: program folder, then the settings file of the
    // program folder (its section "site" too), then the profile, then the
    // --option overrides and --airplane. Nothing is written back. A calls
    // delay outside the site's limits is told on err. False, with the reason on
    // err, when the profile does not exist or an override names no key or
    // has a value the key cannot take.
    bool prepare(const QCommandLineParser &parser, Session &session, QTextStream &err) const;
    // The options given, as arguments for another command of this run.
    QStringList forwarded(const QCommandLineParser &parser) const;
};

// The result file the settings name, or empty, with "Result file not
// found <…>" on err, when there is none.
QString ExistingResultFile(const Session &session, QTextStream &err);
// The lines of that file, header first; none, with the reason on err, when
// there is no file or it holds no game.
std::optional<QStringList> ResultLinesWithGames(const Session &session, QTextStream &err);

// Parses a command's arguments. Gives the exit code when the command ends
// here (help shown: 0; bad usage, or an argument where none is taken: 2),
// nothing when it goes on.
std::optional<int> ParseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    QTextStream &out, QTextStream &err, bool takesArguments = true);

} // namespace tabulon::cli
