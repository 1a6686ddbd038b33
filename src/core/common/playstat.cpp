/*
 * Builds the semicolon-separated lines and header lines of the two play files from a
 * TObjectPlayStat. It uses a small appender that wraps text fields in double quotes, leaves
 * numbers bare and ends every field with ";". The field order in each line form is fixed, and the
 * matching header lists the same columns in the same order. The file also holds the saturating
 * addition behind the per-key counter.
 */
#include "common/playstat.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

struct Fields
{
    QString line;
    // Space is reserved up front so that building a line needs fewer reallocations.
    Fields() { line.reserve(160); }
    Fields &text(const QString &value)
    {
        line += u'"';
        line += value;
        line += u"\";"_s;
        return *this;
    }
    Fields &plain(const QString &value)
    {
        line += value;
        line += u';';
        return *this;
    }
    Fields &number(qint32 value) { return plain(QString::number(value)); }
};

// Each name is followed by ";" like the data values, so a header line splits into as many fields
// as a record line.
QString header(std::initializer_list<const char16_t *> names)
{
    QString out;
    for (const char16_t *name : names) {
        out += QStringView(name);
        out += u';';
    }
    return out;
}

} // namespace

QString TObjectPlayStat::Line() const
{
    Fields f;
    f.text(PlayID).text(UserID).text(Username).text(Name);
    f.number(Win).number(New).number(Score);
    // Date goes through plain, so it is the one text written without quotes in this line form.
    f.text(Color).number(Players).plain(Date);
    return f.line;
}

QString TObjectPlayStat::LineFull() const
{
    Fields f;
    f.text(PlayID).plain(Date).text(GameID).text(Gamename).text(Comments);
    f.number(Qty).number(Length).number(Incomplete).number(NoWinStats);
    f.text(Location).text(Username).text(UserID).text(Name).text(StartPos).text(Color);
    f.number(Score).number(New).text(Rating).number(Win).number(Players);
    return f.line;
}

QString TObjectPlayStat::LineHeader()
{
    return header({u"PlayID", u"UserID", u"Username", u"Name", u"Win", u"New", u"Score", u"Color",
                   u"Players", u"Date"});
}

QString TObjectPlayStat::LineFullHeader()
{
    return header({u"PlayID",   u"Date",   u"GameID",     u"Game",          u"Comments",
                   u"Quantity", u"Length", u"Incomplete", u"NoWinStats",    u"Location",
                   u"Username", u"UserID", u"Name",       u"StartPosition", u"Color",
                   u"Score",    u"New",    u"Rating",     u"Win",           u"Players"});
}

void TObjectInteger::IncVal(qint64 n)
{
    constexpr qint64 low = std::numeric_limits<qint32>::min();
    constexpr qint64 high = std::numeric_limits<qint32>::max();
    // Both in 32 bits after the bound, so the sum cannot overflow 64.
    Number = qint32(std::clamp(qint64(Number) + std::clamp(n, low, high), low, high));
}

} // namespace tabulon
