#pragma once

#include "lists/collectionloader.h"

#include <QString>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The ID a geeklist or family field names: the text between the last "["
// and the "]" after it, otherwise the whole field; blanks around it go.
// Taking the last "[" keeps a picker entry whose title holds brackets of
// its own pointing at the entry's ID.
QString ListIdFromField(const QString &field);
// The picker entry a load leaves in the field and the history list: the
// title, a blank, the ID in square brackets.
QString ListPickerEntry(const QString &title, const QString &id);

// Fills the ID list from the lists the site keeps: geeklists (each item's
// text, and with "geeklist_extra" readers' comments, thumbs, auction data
// and the poster) and families (bare IDs). Both combine item by item with
// the list by the list action (prefix match), and both leave the list as it
// was when their document is not had or holds no item at all.
//
// Thumbs and the poster are the item's "thumbs" and "username" attributes;
// the auction data are its "sold", "price" and "currency" attributes, which
// only auction lists carry (thumbs "0", sold "0", price and currency empty
// when missing).
class GeeklistLoader
{
public:
    GeeklistLoader(Session &session, RunControl &run, Downloader &downloader);

    // The outcome's usersFailed is 1 when the list was not had (Stop, or
    // nothing usable in airplane mode); auto-loading games is asked only
    // after a list was read.
    // "Load geeklist": the geeklist named by the geeklist field.
    ListLoadOutcome RunLoadGeeklist();
    // "Load family": the family named by the family field.
    ListLoadOutcome RunLoadFamily();

private:
    struct Kind;
    ListLoadOutcome load(const Kind &kind);

    Session &m_session;
    RunControl &m_run;
    Downloader &m_downloader;
};

} // namespace tabulon
