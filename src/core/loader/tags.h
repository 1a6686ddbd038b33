#pragma once

#include "loader/sidedata.h"

#include <QByteArray>

namespace tabulon {

class Downloader;
struct Session;

// The tags of a tags document (the site's JSON answer, as bytes of the
// cached file: UTF-8, or Windows-1252 when not valid UTF-8). Every
// backslash-quote pair is deleted first, then the text is read as JSON:
// every object's "rawtag" string is a tag, in the order the arrays list
// them; those inside
// the value of a "mytags" key are the user's own, all others the site's.
// A document that is not JSON (or is truncated, or nested deeper than the
// parser allows) gives no tags. A double quote in a tag becomes an
// apostrophe and a line break or other control character a blank, so a
// tags field stays one item of the result line.
GameSideData::Tags ParseTags(const QByteArray &document);

// A game's tags ("Download tags"): the tags document of the game, had by the
// cache rule (TagsCacheFileName, not cleaned), read by ParseTags; no tags
// when the document cannot be had. Download errors the engine throws pass
// through.
GameSideData::Tags DownloadTags(Session &session, Downloader &downloader, qint64 id);

} // namespace tabulon
