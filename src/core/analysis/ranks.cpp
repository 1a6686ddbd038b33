/*
 * Keeps the games of a pairwise ranking in a vector sorted by an integer key derived from each
 * game's share of duels won. It records duels, draws random pairs and reads and writes the ranking
 * as ini-style text. After each change of Fight or Win, UpdateKey takes the changed entries out
 * and puts them back through Insert's binary search, so the vector stays in key order. LoadText
 * parses the whole text with parseSections and checks every section before it replaces the list.
 * SaveText writes only the games that have fought, numbered from 0, with the count last.
 */
#include "analysis/ranks.h"

#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// A game that won every duel gets 1000000000, the largest key and exactly ten digits, which is the
// width RankS pads to.
constexpr qint64 kKeyScale = 1000000000; // the key counts billionths of the share won

// The sections of a rank file: names and keys in lower case, each value as
// the first line that gave it, since that is the one a reader of ini files
// on the original platform sees.
struct RankSections
{
    QHash<QString, QHash<QString, QString>> values;
    QString problem; // not empty when the text is no ini text at all
};

// A value enclosed in one pair of quotes loses them on reading, as ini
// readers do; the writer encloses values that would otherwise change.
QString unquoteValue(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString quoteValue(QString value)
{
    // Line breaks become spaces, so a value stays on the one line its key is on.
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const bool edgeBlank = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    // Quoting guards against what reading would change: trimming would drop edge blanks, and a
    // value such as 'x' would lose its own quotes. Once quoted, it reads back as 'x'.
    if (edgeBlank || unquoteValue(value) != value)
        return u'"' + value + u'"';
    return value;
}

RankSections parseSections(const QString &text)
{
    RankSections out;
    QHash<QString, QString> *current = nullptr;
    const QStringList lines = SplitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) {
                out.problem = u"line %1 opens a section that is not closed"_s.arg(i + 1);
                return out;
            }
            const QString name = line.mid(1, close - 1).trimmed().toLower();
            current = &out.values[name]; // a repeated section adds to the first
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line with no "=", one that starts with "=", or a key before any section makes the
        // whole text unreadable, not just that line.
        if (eq <= 0 || !current) {
            out.problem = u"line %1 is neither a section nor a key with a value"_s.arg(i + 1);
            return out;
        }
        const QString key = line.left(eq).trimmed().toLower();
        // Only the first value of a repeated key is kept.
        if (!current->contains(key))
            current->insert(key, unquoteValue(line.mid(eq + 1).trimmed()));
    }
    return out;
}

// A missing key reads as 0; a present one must be an integer.
bool readInteger(const QHash<QString, QString> &section, const QString &key, int &value)
{
    const auto it = section.constFind(key);
    if (it == section.constEnd()) {
        value = 0;
        return true;
    }
    const std::optional<int> number = ParseInteger(it->trimmed());
    // A present value that is not an integer reads 0 and returns false, so the caller rejects the
    // section.
    value = number.value_or(0);
    return number.has_value();
}

} // namespace

double TRankObj::Rank() const
{
    // The value -1 lies outside 0 to 1, so a game that never fought can be told from one that lost
    // every duel.
    return Fight != 0 ? double(Win) / double(Fight) : -1.0;
}

qint64 TRankObj::RankKey() const
{
    if (Fight <= 0 || Win <= 0)
        return 0;
    // Exact integer rounding (halves up): the share's double would sometimes
    // fall just short of a half.
    return (2 * qint64(Win) * kKeyScale + Fight) / (2 * qint64(Fight));
}

QString TRankObj::RankS() const
{
    // RankKey never exceeds 1000000000, so the padded text is always ten digits and compares as
    // the numbers do.
    return u"%1"_s.arg(RankKey(), 10, 10, QChar(u'0'));
}

// Each list seeds its own generator from the global one, so two lists draw different pairs unless
// Seed is called.
TRankList::TRankList() : m_random(QRandomGenerator::global()->generate()) {}

TRankList::~TRankList() = default;

const TRankObj *TRankList::at(int iPara) const
{
    if (iPara < 0 || iPara >= GetNum())
        return nullptr;
    return slRank[size_t(iPara)].item.get();
}

void TRankList::Insert(Entry entry)
{
    // upper_bound places the entry after every equal key, so games with the same key keep the
    // order they came in. The binary search relies on slRank being sorted already.
    const auto place =
        std::upper_bound(slRank.begin(), slRank.end(), entry.key,
                         [](qint64 key, const Entry &other) { return key < other.key; });
    slRank.insert(place, std::move(entry));
}

void TRankList::Add(int iID, const QString &sName, const QString &sImage)
{
    auto item = std::make_unique<TRankObj>();
    item->ID = iID;
    item->Name = sName;
    item->Image = sImage;
    Insert(Entry{item->RankKey(), std::move(item)});
}

void TRankList::Delete(int iPara)
{
    if (at(iPara))
        slRank.erase(slRank.begin() + iPara);
}

int TRankList::GetID(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->ID : 0;
}

QString TRankList::GetName(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->Name : QString();
}

QString TRankList::GetImage(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->Image : QString();
}

double TRankList::GetRank(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->Rank() : 0.0;
}

int TRankList::GetWin(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->Win : 0;
}

int TRankList::GetFight(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->Fight : 0;
}

QString TRankList::GetKey(int iPara) const
{
    const TRankObj *item = at(iPara);
    return item ? item->RankS() : QString();
}

void TRankList::UpdateKey(int iID)
{
    std::vector<Entry> moved;
    for (Entry &entry : slRank) {
        // Moving an entry out leaves a null item in its slot. Entries whose key did not change
        // stay where they are.
        if (entry.item->ID == iID && entry.key != entry.item->RankKey())
            moved.push_back(std::move(entry));
    }
    if (moved.empty())
        return;
    // The emptied slots are removed before any reinsertion, so Insert searches a sorted vector
    // without gaps.
    std::erase_if(slRank, [](const Entry &entry) { return !entry.item; });
    for (Entry &entry : moved) {
        entry.key = entry.item->RankKey();
        Insert(std::move(entry));
    }
}

void TRankList::Fight(int iWin, int iLose)
{
    if (iWin == iLose || !at(iWin) || !at(iLose))
        return;
    TRankObj &winner = *slRank[size_t(iWin)].item;
    TRankObj &loser = *slRank[size_t(iLose)].item;
    constexpr qint32 kMost = std::numeric_limits<qint32>::max();
    // Both counts rise by one below, so a count already at the 32-bit maximum would overflow.
    if (winner.Fight == kMost || loser.Fight == kMost)
        return; // the counts are full; a further duel could not be told
    // The shares are taken before the counts change, so the comparison uses the records the games
    // brought into the duel.
    const double winnerRank = winner.Rank();
    const double loserRank = loser.Rank();

    ++winner.Fight;
    ++loser.Fight;
    ++winner.Win;
    // For example, winner 1 of 4 (0.25) and loser 3 of 4 (0.75) become 2 of 5 and 3 of 5. Since
    // 0.25 < 0.75, they then exchange, so the winner holds 3 of 5. A game with no earlier duel
    // (rank -1) never triggers this.
    if (winnerRank != -1.0 && loserRank != -1.0 && winnerRank < loserRank) {
        std::swap(winner.Fight, loser.Fight);
        std::swap(winner.Win, loser.Win);
    }
    // The IDs are read now because the first UpdateKey may move entries, after which iWin and
    // iLose no longer name these games.
    const int winnerId = winner.ID;
    const int loserId = loser.ID;
    UpdateKey(winnerId);
    UpdateKey(loserId);
}

int TRankList::GetRandom()
{
    const int count = GetNum();
    return count > 0 ? int(m_random.bounded(count)) : -1;
}

int TRankList::GetRandomOther(int iOther)
{
    const int count = GetNum();
    if (iOther < 0 || iOther >= count)
        return GetRandom();
    if (count < 2)
        return -1;
    // Uniform over the others, as drawing again until it differs would be,
    // without a loop whose length depends on luck.
    int pick = int(m_random.bounded(count - 1));
    if (pick >= iOther)
        ++pick;
    return pick;
}

int TRankList::FindID(int iID) const
{
    for (size_t i = 0; i < slRank.size(); ++i)
        if (slRank[i].item->ID == iID)
            return int(i);
    return -1;
}

void TRankList::Reset()
{
    // Every key becomes zero, so the list stays in order as it is.
    for (Entry &entry : slRank) {
        entry.item->Fight = 0;
        entry.item->Win = 0;
        entry.key = 0;
    }
}

void TRankList::Clear()
{
    slRank.clear();
}

RankFileStatus TRankList::Load(const QString &sFilename, RunControl *progress)
{
    QFile file(sFilename);
    // Missing is reported apart from Unreadable, so a ranking not yet begun can be told from a
    // damaged file.
    if (!file.exists())
        return {RankFileStatus::Kind::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {RankFileStatus::Kind::Unreadable, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {RankFileStatus::Kind::Unreadable, file.errorString()};
    return LoadText(DecodeText(bytes), progress);
}

RankFileStatus TRankList::LoadText(const QString &text, RunControl *progress)
{
    const auto unreadable = [](const QString &reason) {
        return RankFileStatus{RankFileStatus::Kind::Unreadable, reason};
    };
    const RankSections sections = parseSections(text);
    if (!sections.problem.isEmpty())
        return unreadable(sections.problem);

    // The count is written last, so a file cut short lacks it.
    const auto items = sections.values.constFind(u"items"_s);
    if (items == sections.values.constEnd() || !items->contains(u"num"_s))
        return unreadable(u"the game count (section \"items\", key \"num\") is missing; "
                          "the file may have been cut short"_s);
    const std::optional<int> num = ParseInteger(items->value(u"num"_s).trimmed());
    if (!num || *num < 0)
        return unreadable(
            u"the game count \"%1\" is not a number of games"_s.arg(items->value(u"num"_s)));

    std::vector<Entry> loaded;
    // The num value is the last section index, not the count. Three games give num=2 and sections
    // 0 to 2, as SaveText writes them.
    for (int i = 0; i <= *num; ++i) {
        const auto section = sections.values.constFind(QString::number(i));
        if (section == sections.values.constEnd())
            return unreadable(u"section \"%1\" of %2 is missing"_s.arg(i).arg(*num + 1));
        auto item = std::make_unique<TRankObj>();
        int id = 0;
        if (!readInteger(*section, u"id"_s, id) ||
            !readInteger(*section, u"fight"_s, item->Fight) ||
            !readInteger(*section, u"win"_s, item->Win))
            return unreadable(u"section \"%1\" holds a count that is not a number"_s.arg(i));
        // The counts are checked before the ID, so even a section that is then skipped must hold
        // counts that can be.
        if (item->Fight < 0 || item->Win < 0 || item->Win > item->Fight)
            return unreadable(
                u"section \"%1\" says %2 duels won of %3 fought"_s.arg(i).arg(item->Win).arg(
                    item->Fight));
        if (progress) {
            progress->setProgress(i + 1, *num + 1);
            progress->processEvents();
        }
        // A section with no id, or with id 0, is checked but not loaded.
        if (id == 0)
            continue;
        item->ID = id;
        item->Name = section->value(u"name"_s);
        item->Image = section->value(u"image"_s);
        loaded.push_back(Entry{item->RankKey(), std::move(item)});
    }
    // stable_sort keeps the file's order among equal keys, just as Insert keeps insertion order.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });
    // The list is replaced only here, after every section has passed, so any earlier return leaves
    // it as it was.
    slRank = std::move(loaded);
    return {};
}

QString TRankList::SaveText(RunControl *progress) const
{
    QString text;
    int written = 0;
    for (size_t i = 0; i < slRank.size(); ++i) {
        const TRankObj &item = *slRank[i].item;
        if (progress) {
            // The total counts every entry, including the ones skipped below, so the progress
            // reaches GetNum.
            progress->setProgress(int(i) + 1, GetNum());
            progress->processEvents();
        }
        if (item.Fight == 0)
            continue;
        // Sections are numbered over the written games only, so games that never fought leave no
        // gaps in the numbering.
        text += u'[' + QString::number(written) + u"]\r\nid="_s + QString::number(item.ID) +
                u"\r\nname="_s + quoteValue(item.Name) + u"\r\nimage="_s + quoteValue(item.Image) +
                u"\r\nfight="_s + QString::number(item.Fight) + u"\r\nwin="_s +
                QString::number(item.Win) + u"\r\n"_s;
        ++written;
    }
    if (written > 0)
        text += u"[items]\r\nnum="_s + QString::number(written - 1) + u"\r\n"_s;
    return text;
}

bool TRankList::Save(const QString &sFilename, RunControl *progress, QString *error) const
{
    const QString text = SaveText(progress);
    if (!text.isEmpty())
        return WriteFileAtomic(sFilename, text.toUtf8(), error);
    QFile file(sFilename);
    // A file that is already missing counts as success, since nothing has to be removed.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace tabulon
