// The rank file reader on any bytes: it must never crash, and what it
// accepts must hold only possible counts, stay in order through duels, and
// come back the same after writing and reading again.

#include "analysis/ranks.h"
#include "common/textfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace tabulon;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The entries as sorted texts; with onlyFought, those a rank file keeps.
QStringList records(const TRankList &list, bool onlyFought = false)
{
    QStringList out;
    for (int i = 0; i < list.GetNum(); ++i)
        if (!onlyFought || list.GetFight(i) > 0)
            out.append(QString::number(list.GetID(i)) + u'|' + list.GetName(i) + u'|' +
                       list.GetImage(i) + u'|' + QString::number(list.GetWin(i)) + u'/' +
                       QString::number(list.GetFight(i)));
    out.sort();
    return out;
}

bool validAndOrdered(const TRankList &list)
{
    for (int i = 0; i < list.GetNum(); ++i) {
        if (list.GetWin(i) < 0 || list.GetWin(i) > list.GetFight(i) || list.GetID(i) == 0)
            return false;
        if (i > 0 && list.GetKey(i - 1) > list.GetKey(i))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        DecodeText(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    TRankList list;
    if (!list.LoadText(text).ok()) {
        check(list.GetNum() == 0);
        return 0;
    }
    check(validAndOrdered(list));

    // Written and read again, the games that have fought come back as they were.
    const QString written = list.SaveText();
    TRankList again;
    check(written.isEmpty() ? records(list, true).isEmpty() : again.LoadText(written).ok());
    check(records(again) == records(list, true));

    // Duels keep the counts possible and the list in order.
    list.Seed(uint32_t(size));
    for (int duel = 0; duel < 8 && list.GetNum() >= 2; ++duel) {
        const int a = list.GetRandom();
        list.Fight(a, list.GetRandomOther(a));
        check(validAndOrdered(list));
    }
    return 0;
}
