#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tabulon {

struct Settings;

// The picker's choices, kept in section "picker" of "Tabulink.ini".
struct PickerChoice
{
    enum Select { All = 0, RecBest = 1, OnlyBest = 2 };
    enum Base { AllGames = 0, NoExpansions = 1 };
    int players = 1; // 1 to 20
    int select = All;
    int base = AllGames;
};

// The picker's settings file in the program folder.
QString PickerSettingsFile(const QString &programFolder);
// Read from the file; a missing file or key, or a value out of range, keeps the default.
PickerChoice LoadPickerChoice(const QString &programFolder);
// Written atomically; false, with the reason, when it could not be.
bool SavePickerChoice(const QString &programFolder, const PickerChoice &choice,
                      QString *error = nullptr);

// A game the picker may choose.
struct TObjData
{
    QString ID;
    QString Image; // the "image" value, empty without an image column
};
struct PickerCandidate
{
    QString name; // the line's second value
    TObjData data;
};

// The games of the result lines (header first) that suit the choice: their
// mark for that many players ("<n>player", found ignoring case) is one the
// choice accepts among the settings' marks (All: playable, recommended,
// best; Rec+Best: recommended, best; Only Best: best), and with "No Exp."
// their "exp" value is exactly "N". A result without the player columns
// gives none. In file order.
QList<PickerCandidate> PickerCandidates(const QStringList &resultLines, const PickerChoice &choice,
                                        const Settings &settings);

// A source of random numbers: a value from 0 to bound - 1.
using RandomSource = std::function<int(int bound)>;
// The clock-seeded source of the program.
RandomSource SystemRandomSource();
// Which candidate to show: one of count chosen by the source; -1 when there is none.
int PickRandom(int count, const RandomSource &random);

} // namespace tabulon
