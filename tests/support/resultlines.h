#pragma once

#include "common/commatext.h"

#include <QStringList>

namespace tabulon::test {

// The first item of every game line of a result (its header left out).
inline QStringList GameIds(const QStringList &result)
{
    QStringList out;
    for (qsizetype i = 1; i < result.size(); ++i)
        out.append(FirstCommaItem(result.at(i)));
    return out;
}

} // namespace tabulon::test
