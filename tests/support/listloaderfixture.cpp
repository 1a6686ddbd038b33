#include "listloaderfixture.h"

#include "common/commatext.h"

namespace tabulon::test {

ListLoaderFixture::ListLoaderFixture()
{
    run.onProcessEvents = [this](int) {
        const QString current = run.status.value(StatusField::Current);
        if (!current.isEmpty() && (shown.isEmpty() || shown.last() != current))
            shown.append(current);
    };
}

void ListLoaderFixture::setAction(ListAction action, bool removeDup)
{
    session.settings.action = action;
    session.settings.removedup = removeDup;
}

QStringList ListLoaderFixture::ids() const
{
    QStringList out;
    for (const QString &line : session.idList)
        out.append(FirstCommaItem(line));
    return out;
}

} // namespace tabulon::test
