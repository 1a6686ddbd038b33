#pragma once

#include <QList>
#include <QString>

namespace tabulon {

// One player of one logged play, as the play downloads read it from the
// site and as the play files hold it. A play that names no complete player
// gives one record with empty player texts and zero numbers.
//
// Game plays (the playt_ID.csv files, the run's slPlayStats) fill PlayID,
// UserID (the player's, or the logging user's for a record without player),
// Username, Name, Win, New, Score, Color, Players and Date. User plays (the
// playu_NAME.csv files, slPlayStatU) fill every field.
//
// Texts are kept as the line forms write them, between double quotes and
// without escaping: the downloads put no double quote and no line break
// into a record (a double quote from the site becomes an apostrophe, a line
// break a blank), so every record stays one line of its file.
struct TObjectPlayStat
{
    QString PlayID;
    QString Date; // as the site gives it, YYYY-MM-DD
    QString GameID;
    QString Gamename;
    QString Comments;
    qint32 Qty = 0;
    qint32 Length = 0;
    qint32 Incomplete = 0;
    qint32 NoWinStats = 0;
    QString Location;
    QString Username; // the player's user name on the site; may be empty
    QString UserID;
    QString Name; // the player's name as logged
    QString StartPos;
    QString Color;
    qint32 Score = 0;
    qint32 New = 0; // 1 for the player's first play
    QString Rating;
    qint32 Win = 0;     // 1 when the player won
    qint32 Players = 0; // players listed in the play

    // The game play file line: "PlayID";"UserID";"Username";"Name";Win;New;
    // Score;"Color";Players;Date; (every value followed by ";").
    QString Line() const;
    // The user play file line: "PlayID";Date;"GameID";"Gamename";"Comments";
    // Qty;Length;Incomplete;NoWinStats;"Location";"Username";"UserID";"Name";
    // "StartPos";"Color";Score;New;"Rating";Win;Players;
    QString LineFull() const;
    // The header lines of the two files, in the same shape.
    static QString LineHeader();
    static QString LineFullHeader();
};

// A record together with the key it is filed under: the padded game ID for
// the run's game plays, the game ID as the site gives it for a user's plays.
struct PlayStatEntry
{
    QString key;
    TObjectPlayStat stat;
};
using PlayStatList = QList<PlayStatEntry>;

// A counter kept per key by the play and vote tools. Adding saturates at the
// limits of 32 bits instead of wrapping, so absurd site figures cannot turn
// a count negative.
struct TObjectInteger
{
    explicit TObjectInteger(qint32 start = 0) : Number(start) {}

    void IncUni() { IncVal(1); }
    void DecUni() { DecVal(1); }
    void IncVal(qint64 n);
    void DecVal(qint64 n) { IncVal(-n); }
    QString NumToString() const { return QString::number(Number); }

    qint32 Number = 0;
};

} // namespace tabulon
