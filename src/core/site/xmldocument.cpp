/*
 * Loads XML files into pugixml documents by reading each file once and parsing the bytes in place,
 * and turns a failed parse into a message with a line and a column. TDMXML keeps one document
 * together with the buffer it refers to. It reads a game's element by its id attribute,
 * downloading the file again through the Downloader or asking through RunControl when the file
 * will not parse. HoldsElementOf checks a file on its own, and FindGameElement, text and attr read
 * nodes.
 */
#include "site/xmldocument.h"

#include "common/runcontrol.h"
#include "common/textutil.h"
#include "site/downloader.h"

#include <QFile>

#include <cstring>
#include <limits>

namespace tabulon {

namespace {

// pugixml reports a byte offset; people look for a line and a column.
QString errorText(const pugi::xml_parse_result &result, const char *data, size_t size)
{
    const size_t offset = std::min(size_t(std::max<ptrdiff_t>(result.offset, 0)), size);
    qint64 line = 1;
    qint64 column = 1;
    for (size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\n' || (c == '\r' && (i + 1 >= size || data[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            ++column; // UTF-8 continuation bytes belong to one character
        }
    }
    return QStringLiteral("Error Code : %1  Msg : %2 line : %3 Character  Position : %4 Pos in "
                          "file : %5")
        .arg(QString::number(int(result.status)), QString::fromUtf8(result.description()),
             QString::number(line), QString::number(column), QString::number(qint64(offset)));
}

} // namespace

namespace {

// Reads the file once and parses it in place: in `buffer` when one is given
// (the document then refers to it), else in memory the document takes over.
XmlCheck loadXml(pugi::xml_document &doc, const QString &file, QByteArray *buffer)
{
    doc.reset();
    pugi::xml_parse_result result;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        result.status = f.exists() ? pugi::status_io_error : pugi::status_file_not_found;
        return {false, errorText(result, nullptr, 0)};
    }
    const qint64 size = f.size();
    // Rejects sizes whose extra terminating byte or later arithmetic could overflow size_t.
    if (size < 0 || quint64(size) >= std::numeric_limits<size_t>::max() / 2) {
        result.status = pugi::status_out_of_memory;
        return {false, errorText(result, nullptr, 0)};
    }
    void *data = nullptr;
    if (buffer) {
        // TDMXML passes the same buffer for every load, so it is resized to each file and the
        // previous document must not be used afterwards.
        buffer->resize(size + 1);
        data = buffer->data();
    } else {
        // No copy of a possibly large collection: the document owns this.
        data = pugi::get_memory_allocation_function()(size_t(size) + 1);
        if (!data) {
            result.status = pugi::status_out_of_memory;
            return {false, errorText(result, nullptr, 0)};
        }
    }
    const qint64 got = f.read(static_cast<char *>(data), size);
    // The document does not own the memory yet, so it is freed here.
    if (got < 0) {
        if (!buffer)
            pugi::get_memory_deallocation_function()(data);
        result.status = pugi::status_io_error;
        return {false, errorText(result, nullptr, 0)};
    }
    // Only the bytes actually read are parsed, which may be fewer than the size reported earlier.
    result = buffer ? doc.load_buffer_inplace(data, size_t(got), pugi::parse_default,
                                              pugi::encoding_auto)
                    : doc.load_buffer_inplace_own(data, size_t(got), pugi::parse_default,
                                                  pugi::encoding_auto);
    if (result)
        return {true, QString()};
    doc.reset();
    // The in-place parse has rewritten the bytes before the error, so the
    // position is counted on the file itself; failures are the rare case.
    f.seek(0);
    // Rereads the original bytes up to and including the error offset, because the in-place parse
    // has changed the bytes in memory.
    const QByteArray head = f.read(std::max<ptrdiff_t>(result.offset, 0) + 1);
    return {false, errorText(result, head.constData(), size_t(head.size()))};
}

} // namespace

XmlCheck LoadXmlInto(pugi::xml_document &doc, const QString &file)
{
    return loadXml(doc, file, nullptr);
}

XmlCheck LoadXmlInto(pugi::xml_document &doc, const QString &file, QByteArray &buffer)
{
    return loadXml(doc, file, &buffer);
}

TDMXML::TDMXML(RunControl &run, Downloader &downloader) : m_run(run), m_downloader(downloader) {}

void TDMXML::File_load(const QString &file)
{
    const XmlCheck check = LoadXmlInto(m_doc, file, m_buffer);
    if (!check.ok)
        throw XmlLoadError(check.error);
}

pugi::xml_node TDMXML::ChildNodeZero() const
{
    return m_doc.document_element();
}

pugi::xml_node TDMXML::GetZeroNode(const QString &file)
{
    if (!LoadXmlInto(m_doc, file, m_buffer).ok)
        return {};
    return ChildNodeZero();
}

// With bCheck the file is parsed and, on failure, downloaded again. Without it the file is only
// read, with a gzip fallback. Null when the file stays unreadable; otherwise the result of
// FindGameElement, which is itself null when no element matches.
pugi::xml_node TDMXML::GetBaseNode(const QString &sParaFile, const QString &sURL, qint64 iID,
                                   bool bAlwaysRetry, bool bCheck, bool unicode,
                                   const char *idAttribute)
{
    bool readable = true;
    if (bCheck) {
        // The check is the load: a document that passes is parsed once.
        for (int attempt = 1;; ++attempt) {
            const XmlCheck check = LoadXmlInto(m_doc, sParaFile, m_buffer);
            if (check.ok)
                break;
            // With bAlwaysRetry attempts 1 to 10 each download again without asking, and the
            // eleventh failure gives up; otherwise the person chooses retry or ignore.
            const bool retry =
                bAlwaysRetry ? attempt <= 10
                             : m_run.askRetryIgnore(
                                   QStringLiteral("There was an error downloading info from BGG "
                                                  "for game ID# ") +
                                   QString::number(iID) + QStringLiteral("\r\n") + check.error);
            // No download happens once the run has stopped. Exceptions from GetInetFile pass on to
            // the caller.
            if (retry && m_run.inProgress() &&
                m_downloader.GetInetFile(sURL, sParaFile, true, false)) {
                // The fresh file is cleaned before the loop parses it again.
                CleanDownloadedFile(sParaFile, unicode, false, QDateTime());
                continue;
            }
            readable = false;
            break;
        }
    } else {
        bool loaded = LoadXmlInto(m_doc, sParaFile, m_buffer).ok;
        // A compressed file is unpacked in place once and parsed again.
        if (!loaded && IsGzipFile(sParaFile) && GunzipInPlace(sParaFile))
            loaded = LoadXmlInto(m_doc, sParaFile, m_buffer).ok;
        if (!loaded) {
            // If the person declines, the unreadable file stays on disk.
            if (m_run.askYesNo(QStringLiteral("There was an error reading the file") +
                               QStringLiteral("\r\n") + sParaFile + QStringLiteral("\r\n") +
                               QStringLiteral("do you want to delete it?")))
                QFile::remove(sParaFile);
            readable = false;
        }
    }
    if (!readable)
        return {};

    return FindGameElement(ChildNodeZero(), iID, idAttribute);
}

bool HoldsElementOf(const QString &file, const char *rootName, qint64 id, const char *idAttribute)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    // A cheap check of the file's head before any parse, so other documents are turned away
    // without parsing.
    if (!IsXmlDocumentHead(QByteArrayView(bytes).first(std::min(bytes.size(), kDocumentHeadBytes)),
                           rootName))
        return false;
    // Skips a UTF-8 byte order mark and any leading '.' bytes. Once anything is skipped, the
    // encoding is fixed to UTF-8 because it can no longer be detected from the start.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && bytes[start] == '.')
        ++start;
    // Structure and attributes only: no text is converted.
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        bytes.data() + start, size_t(bytes.size() - start), pugi::parse_minimal,
        start > 0 ? pugi::encoding_utf8 : pugi::encoding_auto);
    const pugi::xml_node root = doc.document_element();
    // The root name must match exactly, and an element with the id must exist under it.
    return result && std::strcmp(root.name(), rootName) == 0 &&
           FindGameElement(root, id, idAttribute);
}

pugi::xml_node FindGameElement(pugi::xml_node root, qint64 id, const char *idAttribute)
{
    // Only direct children are searched; text and comment nodes are passed over.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // An id of 0 takes the first element child, whatever its attributes.
        if (id == 0)
            return child;
        const pugi::xml_attribute attribute = child.attribute(idAttribute);
        if (!attribute)
            continue;
        // Children whose attribute is missing or not an integer are skipped.
        const std::optional<int> value = ParseInteger(QString::fromUtf8(attribute.value()));
        if (value && *value == id)
            return child;
    }
    return {};
}

QString TDMXML::text(pugi::xml_node node)
{
    // Empty both for a node without text and for mixed content.
    return hasText(node) ? QString::fromUtf8(node.first_child().value()) : QString();
}

bool TDMXML::hasText(pugi::xml_node node)
{
    const pugi::xml_node first = node.first_child();
    // True only for exactly one child that is text or CDATA, so an element child or text split by
    // a comment gives false.
    if (!first || first.next_sibling())
        return false;
    return first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata;
}

QString TDMXML::attr(pugi::xml_node node, const char *name)
{
    // A missing attribute reads as an empty string, since pugixml gives an empty value for it.
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace tabulon
