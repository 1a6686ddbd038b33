#pragma once

#include "fakedownloader.h"
#include "fakerun.h"
#include "lists/listaction.h"
#include "state/session.h"
#include "tempfolder.h"

#include <QStringList>

#include <memory>

namespace tabulon {
class TDMInternet;
}

namespace tabulon::test {

class FakeSite;

// The first item of every line (comma-text rule).
QStringList FirstItems(const QStringList &lines);

// A session on a temporary program folder whose site is the stand-in site,
// reached through the built-in engine without a calls delay, with a
// scripted run control.
struct SiteSession
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    std::unique_ptr<TDMInternet> net;

    explicit SiteSession(const FakeSite &site);
    ~SiteSession();
};

// A list loader's surroundings: a session on a temporary program folder, a
// scripted run control and a fake site. The progress texts are recorded as
// processEvents finds them, so a test sees what the person would have seen.
struct ListLoaderFixture
{
    TempFolder home;
    Session session{home.path()};
    FakeRunControl run;
    FakeDownloader site;
    QStringList shown;

    ListLoaderFixture();
    void setAction(ListAction action, bool removeDup = false);
    // The first item of every ID-list line.
    QStringList ids() const;
};

} // namespace tabulon::test
