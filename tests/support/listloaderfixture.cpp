/*
 * Fills in the list-loader fixture and the site session. The fixture records each new progress
 * text as it appears. The session points its settings at the fake site, removes the calls delay
 * and builds a built-in download engine whose token source always gives an empty text.
 */
#include "listloaderfixture.h"

#include "common/commatext.h"
#include "fakesite.h"
#include "site/internet.h"

namespace tabulon::test {

ListLoaderFixture::ListLoaderFixture()
{
    // Runs on each processEvents and appends the Current status only when it is non-empty and
    // differs from the last recorded text, so A, A, empty, B is recorded as [A, B].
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
    return FirstItems(session.idList);
}

QStringList FirstItems(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out.append(FirstCommaItem(line));
    return out;
}

SiteSession::SiteSession(const FakeSite &site)
{
    session.site.base = site.base();
    // The stand-in site sets no limit on the calls delay.
    session.settings.hiddenfeature = true;
    session.settings.wait = 0;
    net = std::make_unique<TDMInternet>(DownloadContextOf(session), run);
    net->setTokenSource([] { return QString(); });
}

SiteSession::~SiteSession() = default;

} // namespace tabulon::test
