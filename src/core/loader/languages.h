#pragma once

#include <QString>

#include <pugixml.hpp>

namespace tabulon {

class Downloader;
class RunControl;
struct Session;

// The languages of a versions document's root: for every version (root /
// item / versions / item) its "link" elements of type "language", each as
// value + " (" + year + ")", the year being the last "yearpublished" met
// so far in document order, from this or an earlier version (the value
// alone before any year). Entries are joined by separator + " " and kept
// as the site lists them, repeats included. A double quote from the site
// becomes an apostrophe and a line break a blank, so the text stays one
// item of the result line.
QString LanguagesText(pugi::xml_node root, const QString &separator);

// The language field's text of a game: its versions document (the cache
// rule; VersionsCacheFileName) read by LanguagesText with the expansion
// separator; empty when the document cannot be had or read.
QString DownloadLanguages(Session &session, RunControl &run, Downloader &downloader, qint64 id);

} // namespace tabulon
