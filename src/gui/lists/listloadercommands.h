#pragma once

#include "lists/collectionloader.h"

#include <QObject>

#include <functional>

namespace tabulon {
class Downloader;
}

namespace tabulon::gui {

class TfrmMain;

// The list loaders of the main window: "&Load from user", "Load large
// collection", "Load geeklist" and "Load family". The loaders themselves run
// the busy state, the progress texts and Stop through the window; here they
// are started, and what they ask for afterwards is done: the version check,
// then "Load &games" with "Auto load games".
class ListLoaderCommands : public QObject
{
    Q_OBJECT
public:
    explicit ListLoaderCommands(TfrmMain &window);

    void actLoadUserExecute();
    void actLoadLargeCollectionExecute();
    void actLoadGeeklistExecute();
    void actLoadFamilyExecute();

private:
    using Load = std::function<ListLoadOutcome(Downloader &)>;
    void run(const Load &load);

    TfrmMain &m_w;
};

} // namespace tabulon::gui
