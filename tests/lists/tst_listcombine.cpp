/*
 * Checks the list combiners for per-item sources, collections and pages against what each action
 * (Rep, Add, Sub, And, Mis, Mer) should give, with and without the duplicate option. applyPerItem
 * and applyCollection drive PerItemCombine and CollectionCombine in a fixed order: build the
 * combiner over the list, add every source game in order, then call finish(), after which the list
 * holds the result. The scan functions restate each procedure as a direct loop over the list. The
 * fixed tables check chosen cases, and the last test feeds random lists and sources to both the
 * combiners and the scans and demands identical output.
 */
#include "common/commatext.h"
#include "common/textutil.h"
#include "lists/listcombine.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tabulon;
using namespace Qt::StringLiterals;

// Registers ListAction as a metatype so QTest data columns can carry it.
Q_DECLARE_METATYPE(tabulon::ListAction)

namespace {

// The lists the tables start from: game 1 twice, so the side from which
// "Sub" removes shows.
const QStringList kList = {u"000001,a"_s, u"000002,b"_s, u"000001,c"_s, u"000003"_s};

// Source games 1, 4, 4 (twice in the source) and 2.
const QList<QPair<QString, QString>> kSource = {
    {u"000001"_s, u"000001,s1"_s},
    {u"000004"_s, u"000004,s4"_s},
    {u"000004"_s, u"000004,t4"_s},
    {u"000002"_s, u"000002,s2"_s},
};

// Takes the list by value so each call edits its own copy of kList, and returns that copy once
// finish() has run. Each source game becomes a SourceGame with only its ID and line set and the
// six other fields left empty.
QStringList applyPerItem(QStringList list, ListAction action, bool removeDup,
                         PerItemCombine::Match match,
                         const QList<QPair<QString, QString>> &source = kSource)
{
    PerItemCombine combine(list, action, removeDup, match);
    for (const auto &[id, line] : source)
        combine.add(SourceGame{id, line, {}, {}, {}, {}, {}, {}});
    combine.finish();
    return list;
}

// PrepareCollectionCombine picks the mode from the action and fills keep, and both are handed to
// the combiner, so that call has to come first; each add passes nullptr as its third argument.
QStringList applyCollection(QStringList list, ListAction action, bool removeDup,
                            const QList<QPair<QString, QString>> &source = kSource)
{
    QStringList keep;
    const CombineMode mode = PrepareCollectionCombine(list, action, &keep);
    CollectionCombine combine(list, mode, keep, removeDup);
    for (const auto &[id, line] : source)
        combine.add(id, line, nullptr);
    combine.finish();
    return list;
}

// --- the procedures written as the plain scans they are described as ---------
// (IDs of at most six digits, where the indexed rules give the same results)

bool prefixMatches(const QString &line, const QString &padded)
{
    // Compares the first six characters only, so a hand-typed "3" never matches "000003".
    return line.left(6) == padded;
}
bool fieldMatches(const QString &line, const QString &padded)
{
    // Pads the first comma field with zeros to six places, so "3,hand" reads as "000003".
    return PadLeft(FirstCommaItem(line), 6, u"0"_s) == padded;
}
bool integerMatches(const QString &line, int id)
{
    // Parses the text before the first comma, or the whole line when there is none; a line that
    // does not parse as an integer matches no ID, so "a note" and blank lines never match.
    const qsizetype comma = line.indexOf(u',');
    const auto value = ParseInteger(comma < 0 ? line : line.left(comma));
    return value && *value == id;
}

QStringList scanPerItem(QStringList list, ListAction action, bool removeDup, bool prefix,
                        const QList<QPair<QString, QString>> &source)
{
    // prefix chooses between the two per-item rules; the tables and randomSource always pass IDs
    // already padded to six digits.
    auto matches = [&](const QString &line, const QString &id) {
        return prefix ? prefixMatches(line, id) : fieldMatches(line, id);
    };
    QStringList keep;
    // Rep starts from an empty list, so only source lines remain; Mis empties the list too, but
    // only after keep has taken its first items.
    if (action == ListAction::Rep)
        list.clear();
    if (action == ListAction::And || action == ListAction::Mis)
        keep = UniqueFirstItems(list, 6);
    if (action == ListAction::Mis)
        list.clear();
    QStringList recorded;
    // The list grows while the source is read, so a line appended for one game counts as present
    // for a later one: with the duplicate option the second game 4 line in kSource is skipped.
    for (const auto &[id, line] : source) {
        int found = -1;
        // No break: found ends on the last matching line, which is the one Sub removes. On kList,
        // game 1 removes "000001,c" at index 2, not "000001,a".
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (matches(list[i], id))
                found = int(i);
        }
        const bool dup = removeDup && found >= 0;
        switch (action) {
        case ListAction::Rep:
        case ListAction::Add:
        case ListAction::Mer:
            if (!dup)
                list.append(line);
            break;
        case ListAction::Sub:
            if (found >= 0)
                list.removeAt(found);
            break;
        // Records the ID once for each equal keep entry; only membership in recorded is read
        // afterwards.
        case ListAction::And:
            for (const QString &k : keep) {
                if (k == id)
                    recorded.append(id);
            }
            break;
        case ListAction::Mis:
            if (!dup && !keep.contains(id))
                list.append(line);
            break;
        }
    }
    // Walks backwards so removeAt does not shift lines not yet checked; a line stays only if its
    // first six characters name a game found in both keep and the source.
    if (action == ListAction::And) {
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (!recorded.contains(list[i].left(6)))
                list.removeAt(i);
        }
    }
    return list;
}

QStringList scanCollection(QStringList list, ListAction action, bool removeDup,
                           const QList<QPair<QString, QString>> &source)
{
    // Unlike the per-item scan, And empties the list as well, so its result is built from source
    // lines rather than listed ones.
    QStringList keep;
    if (action == ListAction::Rep)
        list.clear();
    if (action == ListAction::And || action == ListAction::Mis) {
        keep = UniqueFirstItems(list, 6);
        list.clear();
    }
    for (const auto &[idText, line] : source) {
        const int id = idText.toInt();
        int found = -1;
        // Stops at the first match, so collections act on the first line of a game: Sub with game
        // 1 on kList removes "000001,a".
        for (qsizetype i = 0; i < list.size() && found < 0; ++i) {
            if (integerMatches(list[i], id))
                found = int(i);
        }
        if (action == ListAction::Sub) {
            if (found >= 0)
                list.removeAt(found);
            continue;
        }
        // Mer ignores the duplicate option here; every other action skips a source game already
        // listed when the option is on.
        const bool isNew = !(removeDup && action != ListAction::Mer && found >= 0);
        if (!isNew)
            continue;
        const QString padded = PaddedId(idText);
        // Counts keep entries with this padded ID, so And appends the source line that many times
        // and Mis appends it only when the count is zero.
        int keepCount = 0;
        for (const QString &k : keep) {
            if (k.left(6) == padded)
                ++keepCount;
        }
        switch (action) {
        case ListAction::Rep:
        case ListAction::Add:
            list.append(line);
            break;
        case ListAction::And:
            for (int n = 0; n < keepCount; ++n)
                list.append(line);
            break;
        case ListAction::Mis:
            if (keepCount == 0)
                list.append(line);
            break;
        // Mer only rewrites the first listed line of a game and never appends: on kList, game 1
        // turns index 0 into "000001,s1", game 2 turns index 1 into "000002,s2", and game 4
        // changes nothing.
        case ListAction::Mer:
            if (found >= 0)
                list[found] = line;
            break;
        case ListAction::Sub:
            break;
        }
    }
    return list;
}

QStringList scanPage(QStringList list, ListAction action, bool removeDup, const QStringList &source)
{
    // Page sources are bare padded IDs, so Rep, Add, Mer and Mis put IDs, not data lines, into the
    // list.
    switch (action) {
    case ListAction::Rep:
        return source;
    case ListAction::Add:
    case ListAction::Mer:
        for (const QString &id : source) {
            bool exists = false;
            // Tests the prefix against the whole current list, including IDs appended earlier in
            // this loop.
            for (const QString &line : std::as_const(list))
                exists = exists || prefixMatches(line, id);
            if (!(removeDup && exists))
                list.append(id);
        }
        return list;
    // Sub and And read the padded first field, so "3" counts as game 3 here even though the prefix
    // test of Add misses it.
    case ListAction::Sub: {
        QStringList out;
        for (const QString &line : std::as_const(list)) {
            if (!source.contains(PadLeft(FirstCommaItem(line), 6, u"0"_s)))
                out.append(line);
        }
        return out;
    }
    case ListAction::And: {
        QStringList out;
        for (const QString &line : std::as_const(list)) {
            // With the duplicate option only an identical earlier line is dropped; two different
            // lines for one game both stay.
            if (source.contains(PadLeft(FirstCommaItem(line), 6, u"0"_s)) &&
                !(removeDup && out.contains(line)))
                out.append(line);
        }
        return out;
    }
    case ListAction::Mis: {
        // Mis returns only source IDs absent from the list; none of the listed lines survive.
        QStringList present;
        for (const QString &line : std::as_const(list))
            present.append(PadLeft(FirstCommaItem(line), 6, u"0"_s));
        QStringList out;
        for (const QString &id : source) {
            if (!present.contains(id))
                out.append(id);
        }
        return out;
    }
    }
    return list;
}

// A list in the shapes users and sources leave: padded IDs with data, bare
// padded IDs, hand-typed short IDs, text, blank lines; few IDs, so that
// duplicates abound.
QStringList randomList(QRandomGenerator &random, int size)
{
    QStringList list;
    for (int i = 0; i < size; ++i) {
        // The upper bound is exclusive, giving IDs 1 to 24, so lists of up to 39 lines repeat IDs
        // often.
        const int id = random.bounded(1, 25);
        switch (random.bounded(6)) {
        case 0:
            list.append(PaddedId(id));
            break;
        case 1:
            list.append(PaddedId(id) + u",7.5,\"x y\""_s);
            break;
        case 2:
            list.append(QString::number(id));
            break;
        case 3:
            list.append(QString::number(id) + u",hand"_s);
            break;
        case 4:
            list.append(PaddedId(id) + u" note"_s);
            break;
        default:
            // Case 5: either a text line or an empty string, neither of which holds an ID.
            list.append(random.bounded(2) ? u"a note"_s : QString());
        }
    }
    return list;
}

QList<QPair<QString, QString>> randomSource(QRandomGenerator &random, int size)
{
    QList<QPair<QString, QString>> source;
    for (int i = 0; i < size; ++i) {
        const QString id = PaddedId(random.bounded(1, 25));
        // The index makes every source line distinct, so a comparison shows which of two lines of
        // one game was kept or removed.
        source.append({id, id + u",src"_s + QString::number(i)});
    }
    return source;
}

const QList<ListAction> kAllActions = {ListAction::Rep, ListAction::Add, ListAction::Sub,
                                       ListAction::And, ListAction::Mis, ListAction::Mer};

} // namespace

class TestListCombine : public QObject
{
    Q_OBJECT
private slots:
    void perItem_data()
    {
        QTest::addColumn<ListAction>("action");
        QTest::addColumn<bool>("removeDup");
        QTest::addColumn<QStringList>("expected");
        // kSource's lines in order; Rep and Add without the option take all of them.
        const QStringList all = {u"000001,s1"_s, u"000004,s4"_s, u"000004,t4"_s, u"000002,s2"_s};
        QTest::addRow("Rep") << ListAction::Rep << false << all;
        QTest::addRow("Rep dup") << ListAction::Rep << true
                                 << QStringList{u"000001,s1"_s, u"000004,s4"_s, u"000002,s2"_s};
        QTest::addRow("Add") << ListAction::Add << false << kList + all;
        // Games 1 and 2 are already in kList, and the second game 4 line meets the first one just
        // appended, so only "000004,s4" is added.
        QTest::addRow("Add dup") << ListAction::Add << true << kList + QStringList{u"000004,s4"_s};
        QTest::addRow("Mer") << ListAction::Mer << false << kList + all;
        QTest::addRow("Mer dup") << ListAction::Mer << true << kList + QStringList{u"000004,s4"_s};
        // The last line of game 1 goes; the first stays.
        const QStringList sub = {u"000001,a"_s, u"000003"_s};
        QTest::addRow("Sub") << ListAction::Sub << false << sub;
        QTest::addRow("Sub dup") << ListAction::Sub << true << sub;
        // The duplicate option does not empty the list.
        const QStringList both = {u"000001,a"_s, u"000002,b"_s, u"000001,c"_s};
        // The source names games 1 and 2, so the game 3 line goes and both game 1 lines stay.
        QTest::addRow("And") << ListAction::And << false << both;
        QTest::addRow("And dup") << ListAction::And << true << both;
        // Mis drops kList and appends source games absent from it; only game 4 qualifies, twice
        // without the option.
        QTest::addRow("Mis") << ListAction::Mis << false
                             << QStringList{u"000004,s4"_s, u"000004,t4"_s};
        QTest::addRow("Mis dup") << ListAction::Mis << true << QStringList{u"000004,s4"_s};
    }
    void perItem()
    {
        QFETCH(ListAction, action);
        QFETCH(bool, removeDup);
        QFETCH(QStringList, expected);
        QCOMPARE(applyPerItem(kList, action, removeDup, PerItemCombine::Match::Prefix), expected);
    }

    void perItemFieldMatchFindsHandTypedIds()
    {
        // The copy of the game list reads the first field, so "1,hand" is
        // game 1 there, while the prefix rule of geeklists passes it over.
        const QStringList list = {u"000001,a"_s, u"1,hand"_s, u"000002"_s};
        const QList<QPair<QString, QString>> source = {{u"000001"_s, u"000001"_s}};
        // The Field rule sees "1,hand" as the last game 1 line and removes it; the Prefix rule
        // misses it and removes "000001,a" instead.
        QCOMPARE(applyPerItem(list, ListAction::Sub, false, PerItemCombine::Match::Field, source),
                 (QStringList{u"000001,a"_s, u"000002"_s}));
        QCOMPARE(applyPerItem(list, ListAction::Sub, false, PerItemCombine::Match::Prefix, source),
                 (QStringList{u"1,hand"_s, u"000002"_s}));
        // Game 2 is already listed, so only game 3 is appended.
        QCOMPARE(applyPerItem(list, ListAction::Add, true, PerItemCombine::Match::Field,
                              {{u"000002"_s, u"000002"_s}, {u"000003"_s, u"000003"_s}}),
                 list + QStringList{u"000003"_s});
    }

    void perItemAndWritesGeeklistData()
    {
        // A kept line of geeklist length takes the item's text, thumbs and
        // auction data; a bare ID line and a too long line stay as they are.
        const QStringList list = {
            u"000001,N/A,,,,,,\"old text\""_s,
            u"000002"_s,
            u"000003,N/A,,,,,,\"t\",1,0,,,ann,extra"_s,
            u"000009,N/A,,,,,,\"gone\""_s,
        };
        QStringList current = list;
        // The combiner edits current in place, while list keeps the input for the check on the
        // long line.
        PerItemCombine and_(current, ListAction::And, true, PerItemCombine::Match::Prefix);
        and_.add({u"000001"_s, u"000001,N/A,,,,,,\"new\""_s, u"Nice, \"cheap\" copy"_s, u"4"_s,
                  u"1"_s, u"12.50"_s, u"EUR"_s, u"seller"_s});
        // A second record for game 1 does not replace the data written from the first, as the
        // check on current[0] shows.
        and_.add({u"000001"_s, u"000001,N/A"_s, u"second record"_s, u"9"_s, {}, {}, {}, {}});
        and_.add({u"000002"_s, u"000002"_s, u"text"_s, u"1"_s, {}, {}, {}, {}});
        and_.add({u"000003"_s, u"000003"_s, u"text"_s, u"1"_s, {}, {}, {}, {}});
        and_.finish();
        // Game 9 was not in the source, so its line goes and three remain.
        QCOMPARE(current.size(), 3);
        // The text is quoted with its inner quotes doubled and followed by the thumbs and auction
        // fields; splitting the line gives the text back unchanged.
        QCOMPARE(current[0],
                 u"000001,N/A,,,,,,\"Nice, \"\"cheap\"\" copy\",4,1,12.50,EUR,seller"_s);
        QCOMPARE(SplitCommaText(current[0]).value(7), u"Nice, \"cheap\" copy"_s);
        QCOMPARE(current[1], u"000002"_s);
        QCOMPARE(current[2], list[2]);
    }

    void page_data()
    {
        QTest::addColumn<ListAction>("action");
        QTest::addColumn<bool>("removeDup");
        QTest::addColumn<QStringList>("expected");
        // Game 1 appears twice, game 3 only as the hand-typed "3", and game 5 is not in the
        // source.
        const QStringList list = {u"000001,a"_s, u"000002,b"_s, u"000001,a"_s, u"3"_s, u"000005"_s};
        const QStringList source = {u"000001"_s, u"000003"_s, u"000004"_s};
        QTest::addRow("Rep") << ListAction::Rep << false << source;
        QTest::addRow("Add") << ListAction::Add << false << list + source;
        // "3" does not begin with the padded ID, so 3 is added again.
        QTest::addRow("Add dup") << ListAction::Add << true
                                 << list + QStringList{u"000003"_s, u"000004"_s};
        QTest::addRow("Mer dup") << ListAction::Mer << true
                                 << list + QStringList{u"000003"_s, u"000004"_s};
        // Both game 1 lines and the "3" line go, since their padded first fields are in the
        // source.
        QTest::addRow("Sub") << ListAction::Sub << false << QStringList{u"000002,b"_s, u"000005"_s};
        QTest::addRow("And") << ListAction::And << false
                             << QStringList{u"000001,a"_s, u"000001,a"_s, u"3"_s};
        // The duplicate option drops the second, identical "000001,a".
        QTest::addRow("And dup") << ListAction::And << true << QStringList{u"000001,a"_s, u"3"_s};
        // Only 4 is missing; game 3 counts as present through "3".
        QTest::addRow("Mis") << ListAction::Mis << false << QStringList{u"000004"_s};
        QTest::addRow("Mis dup") << ListAction::Mis << true << QStringList{u"000004"_s};
    }
    void page()
    {
        QFETCH(ListAction, action);
        QFETCH(bool, removeDup);
        QFETCH(QStringList, expected);
        QStringList list = {u"000001,a"_s, u"000002,b"_s, u"000001,a"_s, u"3"_s, u"000005"_s};
        PageCombine(list, action, removeDup, {u"000001"_s, u"000003"_s, u"000004"_s});
        QCOMPARE(list, expected);
    }

    void collection_data()
    {
        QTest::addColumn<ListAction>("action");
        QTest::addColumn<bool>("removeDup");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {u"000001,s1"_s, u"000004,s4"_s, u"000004,t4"_s, u"000002,s2"_s};
        QTest::addRow("Rep") << ListAction::Rep << false << all;
        QTest::addRow("Rep dup") << ListAction::Rep << true
                                 << QStringList{u"000001,s1"_s, u"000004,s4"_s, u"000002,s2"_s};
        QTest::addRow("Add") << ListAction::Add << false << kList + all;
        QTest::addRow("Add dup") << ListAction::Add << true << kList + QStringList{u"000004,s4"_s};
        // Collections remove the first line of a game, not the last.
        const QStringList sub = {u"000001,c"_s, u"000003"_s};
        QTest::addRow("Sub") << ListAction::Sub << false << sub;
        QTest::addRow("Sub dup") << ListAction::Sub << true << sub;
        // Collection And appends source lines, one for each kept entry of the game; here that
        // gives one line each for games 1 and 2, and game 3 drops out.
        const QStringList both = {u"000001,s1"_s, u"000002,s2"_s};
        QTest::addRow("And") << ListAction::And << false << both;
        QTest::addRow("And dup") << ListAction::And << true << both;
        // Game 4 is not in kList; with the option the second game 4 line meets the first one just
        // appended.
        QTest::addRow("Mis") << ListAction::Mis << false
                             << QStringList{u"000004,s4"_s, u"000004,t4"_s};
        QTest::addRow("Mis dup") << ListAction::Mis << true << QStringList{u"000004,s4"_s};
        // Merge updates what is listed (the first line of a game) and adds
        // nothing, with or without the duplicate option.
        const QStringList merged = {u"000001,s1"_s, u"000002,s2"_s, u"000001,c"_s, u"000003"_s};
        QTest::addRow("Mer") << ListAction::Mer << false << merged;
        QTest::addRow("Mer dup") << ListAction::Mer << true << merged;
    }
    void collection()
    {
        QFETCH(ListAction, action);
        QFETCH(bool, removeDup);
        QFETCH(QStringList, expected);
        QCOMPARE(applyCollection(kList, action, removeDup), expected);
    }

    void collectionUpdateJoinsUsersAndCountsStatuses()
    {
        CollectionUpdate update;
        update.user = u"bob"_s;
        update.exportStatus = true;
        update.flags = {true, false, true, false, false, false, false, false};
        const QString ann =
            u"000013,7.5,\"\",\"\",\"fun\",004711,\"ann\",1,0,0,0,1,0,0,0,20220616"_s;
        const QString once = UpdatedCollectionLine(ann, update);
        // Field 6 gains the user after a comma and field 7 goes from 1 to 2; under these flags
        // field 9 goes from 0 to 1, and the empty quoted and plain text fields lose their quotes.
        QCOMPARE(once, u"000013,7.5,,,fun,004711,\"ann, bob\",2,0,1,0,1,0,0,0,20220616"_s);
        update.user = u"carl \"c\""_s;
        // The double quotes in the new user's name are written as single quotes inside the quoted
        // user field, and the user count reaches 3.
        const QString twice = UpdatedCollectionLine(once, update);
        QCOMPARE(SplitCommaText(twice).value(6), u"ann, bob, carl 'c'"_s);
        QCOMPARE(SplitCommaText(twice).value(7), u"3"_s);
        // A shorter line keeps its length (a non-number counts from 0); a bare ID
        // has no user field to add to.
        QCOMPARE(UpdatedCollectionLine(u"000013,x,,,,,\"ann\",1,zz"_s, update),
                 u"000013,x,,,,,\"ann, carl 'c'\",2,0"_s);
        QCOMPARE(UpdatedCollectionLine(u"000013"_s, update), u"000013"_s);
    }

    void sevenDigitIdsMatchWholeIds()
    {
        // A seven-digit ID is found, and does not pass for the six-digit ID
        // it begins with.
        const QStringList list = {u"1234567,x"_s, u"123456,y"_s};
        // Sub with the seven-digit ID removes only its own line, although "123456,y" shares its
        // first six digits.
        QCOMPARE(applyPerItem(list, ListAction::Sub, false, PerItemCombine::Match::Prefix,
                              {{u"1234567"_s, u"1234567"_s}}),
                 (QStringList{u"123456,y"_s}));
        // And with the six-digit ID keeps only its own line; "1234567,x" begins with the same six
        // digits yet goes.
        QCOMPARE(applyPerItem(list, ListAction::And, false, PerItemCombine::Match::Prefix,
                              {{u"123456"_s, u"123456"_s}}),
                 (QStringList{u"123456,y"_s}));
        QStringList page = list;
        // Both IDs are already listed, so with the option nothing is appended.
        PageCombine(page, ListAction::Add, true, {u"123456"_s, u"1234567"_s});
        QCOMPARE(page, list);
        // Collection And replaces the list with the source line, once, as one kept entry names
        // game 123456.
        QCOMPARE(applyCollection(list, ListAction::And, false, {{u"123456"_s, u"123456,n"_s}}),
                 (QStringList{u"123456,n"_s}));
    }

    void indexesGiveTheResultsOfTheScans()
    {
        // Random lists and sources against the procedures written as scans:
        // same lines, same order, same choice of the line that goes.
        QRandomGenerator random(20240611);
        // The fixed seed makes every round repeat from run to run, so a failure named by its round
        // and action can be reproduced.
        for (int round = 0; round < 60; ++round) {
            const QStringList list = randomList(random, random.bounded(0, 40));
            const auto source = randomSource(random, random.bounded(0, 30));
            QStringList pageSource;
            // Page sources are lists of IDs, so each source ID is taken once, in first-seen order.
            for (const auto &game : source) {
                if (!pageSource.contains(game.first))
                    pageSource.append(game.first);
            }
            for (ListAction action : kAllActions) {
                for (bool dup : {false, true}) {
                    // Names the round, action and option in the failure message.
                    const QByteArray where = "round " + QByteArray::number(round) + " action " +
                                             ListActionCaption(action).toLatin1() +
                                             (dup ? " dup" : "");
                    QVERIFY2(applyPerItem(list, action, dup, PerItemCombine::Match::Prefix,
                                          source) == scanPerItem(list, action, dup, true, source),
                             where.constData());
                    QVERIFY2(applyPerItem(list, action, dup, PerItemCombine::Match::Field,
                                          source) == scanPerItem(list, action, dup, false, source),
                             where.constData());
                    QVERIFY2(applyCollection(list, action, dup, source) ==
                                 scanCollection(list, action, dup, source),
                             where.constData());
                    QStringList paged = list;
                    PageCombine(paged, action, dup, pageSource);
                    QVERIFY2(paged == scanPage(list, action, dup, pageSource), where.constData());
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestListCombine)
#include "tst_listcombine.moc"
