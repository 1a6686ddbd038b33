#pragma once

#include "site/cache.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <stdexcept>

namespace tabulon {

class Downloader;
class RunControl;

// A cached file that could not be parsed; the message follows the
// well-formedness check's error pattern.
class XmlLoadError : public std::runtime_error
{
public:
    explicit XmlLoadError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads the file once and parses it into doc (whitespace-only text is
// dropped, no DTD or external entity is ever loaded). On failure the
// document is emptied and the result carries the error text.
XmlCheck LoadXmlInto(pugi::xml_document &doc, const QString &file);
// The same, read into buffer, whose memory is reused from one load to the
// next; the document refers to the buffer, which must outlive its use.
XmlCheck LoadXmlInto(pugi::xml_document &doc, const QString &file, QByteArray &buffer);

// The element under root whose idAttribute is id (the first element for id
// 0); a null node when there is none.
pugi::xml_node FindGameElement(pugi::xml_node root, qint64 id, const char *idAttribute);

// True when the file is a whole XML document of the root that holds the
// element of id (see FindGameElement): the test a game document passes
// before it enters the cache. A cut-off answer, an empty list or the site's
// "not found" answer does not.
bool HoldsElementOf(const QString &file, const char *rootName, qint64 id, const char *idAttribute);

// Access to the one shared XML document the readers work on.
//
// Every node handed out belongs to the shared document and becomes invalid
// at the next load (File_load, GetZeroNode, GetBaseNode): callers finish
// with one document before loading the next.
class TDMXML
{
public:
    TDMXML(RunControl &run, Downloader &downloader);
    TDMXML(const TDMXML &) = delete;
    TDMXML &operator=(const TDMXML &) = delete;

    // Loads the file; throws XmlLoadError when it cannot be read or parsed.
    void File_load(const QString &file);
    // The document element of the loaded document; null when there is none.
    pugi::xml_node ChildNodeZero() const;
    // Loads the file and returns its document element; null when the file
    // cannot be read or parsed (nothing is thrown).
    pugi::xml_node GetZeroNode(const QString &file);
    // The game's node of a cached game document: the first child element of
    // the root whose ID attribute (idAttribute: "objectid" in version-1
    // documents, "id" in version-2 ones) is iID (the first child element for
    // iID 0).
    // A document that fails the check (bCheck) is downloaded again, up to ten
    // times with bAlwaysRetry, else as long as the person chooses Retry;
    // without bCheck an unreadable file may be a gzip stream, and otherwise
    // the person is offered to delete it. Null when no node matches or the
    // file could not be read. Download errors the engine throws pass through.
    pugi::xml_node GetBaseNode(const QString &sParaFile, const QString &sURL, qint64 iID,
                               bool bAlwaysRetry, bool bCheck, bool unicode,
                               const char *idAttribute = "objectid");

    const pugi::xml_document &document() const { return m_doc; }

    // The element's text when it is a plain text element (one text or CDATA
    // child, no child elements); empty otherwise.
    static QString text(pugi::xml_node node);
    static bool hasText(pugi::xml_node node);
    // The attribute's value; empty when it is missing.
    static QString attr(pugi::xml_node node, const char *name);

private:
    RunControl &m_run;
    Downloader &m_downloader;
    // The loaded file's bytes, which m_doc was parsed in: one buffer serves
    // every document of a run.
    QByteArray m_buffer;
    pugi::xml_document m_doc;
};

} // namespace tabulon
