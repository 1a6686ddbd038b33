#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

namespace tabulon {

// A cached XML document as one read of its file gives it: its time and, when
// its root is the one asked for, the document parsed in the file's own
// bytes. One object serves many files
// in turn: the buffer keeps its capacity.
struct CachedDocument
{
    QString file;
    QDateTime modified;  // in UTC
    bool parsed = false; // the root asked for, well-formed
    QByteArray bytes;    // the parsed document lives in these
    pugi::xml_document doc;
};

// Reads the file with one open and one read (no other look at the file) and,
// when its root element is rootName, parses it. Safe to call from several
// threads at once on different objects.
void ReadCachedDocument(CachedDocument &document, const QString &file, const char *rootName);

} // namespace tabulon
