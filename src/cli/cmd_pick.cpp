/*
 * Implements the pick command. It checks the player count (1 to 20), the --select choice and any
 * seed before the session is prepared, then reads the result file's lines. PickerCandidates turns
 * those lines into candidates, and PickRandom draws one index through the random source. The
 * random source is a callable that takes an upper bound: the system source by default, or a seeded
 * generator captured in a lambda when --seed is given.
 */
#include "commands.h"

#include "clicommon.h"
#include "common/textutil.h"
#include "consumers/picker.h"

#include <QRandomGenerator>

#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon::cli {

int runPick(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Picks a random game of the result file for PLAYERS players (1 to 20) by the "
        "player-count marks of \"Use rec./best info\", as the window's game picker does; "
        "prints the candidates' count and the game picked."_s);
    parser.addHelpOption();
    CommonOptions common;
    common.addTo(parser);
    const QCommandLineOption noExpansions(u"no-expansions"_s, u"Leaves the expansions out."_s);
    const QCommandLineOption selectOption(
        u"select"_s,
        u"Which marks count: all (playable, recommended, best; the default), "
        "rec (recommended and best) or best."_s,
        u"all|rec|best"_s, u"all"_s);
    const QCommandLineOption seedOption(
        u"seed"_s, u"Seeds the random choice, so that a run can be repeated."_s, u"N"_s);
    parser.addOptions({noExpansions, selectOption, seedOption});
    parser.addPositionalArgument(u"players"_s, u"The number of players, 1 to 20."_s);
    if (const auto code = ParseCommandLine(parser, arguments, out, err))
        return *code;
    const QStringList positional = parser.positionalArguments();
    // Zero or several positional arguments are treated like unreadable text, so "pick", "pick 3 4"
    // and "pick x" all end at the usage message with code 2.
    const std::optional<int> players =
        positional.size() == 1 ? ParseInteger(positional.first()) : std::nullopt;
    if (!players || *players < 1 || *players > 20) {
        err << "Say the number of players, 1 to 20: tabulon-cli pick PLAYERS" << Qt::endl;
        return 2;
    }
    const QString select = parser.value(selectOption);
    if (select != u"all"_s && select != u"rec"_s && select != u"best"_s) {
        err << "--select takes all, rec or best" << Qt::endl;
        return 2;
    }
    RandomSource random = SystemRandomSource();
    if (parser.isSet(seedOption)) {
        bool ok = false;
        // toUInt sets ok to false for a negative number or one that does not fit 32 bits, so "-1"
        // is refused with code 2.
        const quint32 seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            err << "--seed takes a whole number" << Qt::endl;
            return 2;
        }
        // The shared_ptr keeps the generator alive inside the copied lambda, and every call
        // advances the same sequence, so the same seed and result file give the same pick.
        auto generator = std::make_shared<QRandomGenerator>(seed);
        random = [generator](int bound) { return int(generator->bounded(bound)); };
    }
    Session session;
    if (!common.prepare(parser, session, err))
        return 2;
    const auto result = ResultLinesWithGames(session, err);
    if (!result)
        return 1;
    const QStringList &lines = *result;
    PickerChoice choice;
    choice.players = *players;
    // "rec" maps to RecBest and "best" to OnlyBest; anything else, which can only be "all" after
    // the check above, maps to All.
    choice.select = select == u"rec"_s    ? PickerChoice::RecBest
                    : select == u"best"_s ? PickerChoice::OnlyBest
                                          : PickerChoice::All;
    choice.base = parser.isSet(noExpansions) ? PickerChoice::NoExpansions : PickerChoice::AllGames;
    const QList<PickerCandidate> candidates = PickerCandidates(lines, choice, session.settings);
    out << "Games: " << candidates.size() << Qt::endl;
    // The count of games is printed before the draw, so "Games: 0" still appears when a negative
    // index then ends the run with code 1.
    const int picked = PickRandom(int(candidates.size()), random);
    if (picked < 0) {
        err << "No game suits " << *players << " players" << Qt::endl;
        return 1;
    }
    const PickerCandidate &game = candidates.at(picked);
    out << "Picked: " << game.name << " (" << game.data.ID << ")" << Qt::endl;
    return 0;
}

} // namespace tabulon::cli
