#include "loader/gamebatch.h"

#include "common/textutil.h"

#include <pugixml.hpp>

#include <cstring>

namespace tabulon {

namespace {

// Where the start tag that begins at `from` ends (one past its ">"), with
// ">" inside quoted attribute values passed over; -1 when it does not end.
qsizetype startTagEnd(const QByteArray &bytes, qsizetype from)
{
    char quote = 0;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return -1;
}

// The start of the tag whose name begins at nameOffset.
qsizetype tagStart(const QByteArray &bytes, ptrdiff_t nameOffset)
{
    qsizetype at = qsizetype(nameOffset);
    while (at > 0 && bytes[at - 1] != '<')
        --at;
    return at - 1;
}

QByteArray trimmedEnd(QByteArray part)
{
    while (!part.isEmpty() && uchar(part.back()) <= ' ')
        part.chop(1);
    return part;
}

} // namespace

QList<SplitGame> SplitGameDocument(const QByteArray &bytes, const char *rootName,
                                   const char *idAttribute, const QSet<qint64> &wanted)
{
    // Parsed from the bytes as they are, so that every offset the parser
    // reports is an offset into them.
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_minimal,
                         pugi::encoding_utf8))
        return {};
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), rootName) != 0 || root.offset_debug() < 0)
        return {};
    const qsizetype rootStart = tagStart(bytes, root.offset_debug());
    const qsizetype rootTagEnd = startTagEnd(bytes, rootStart);
    const QByteArray endTag = QByteArray("</") + rootName;
    const qsizetype rootEnd = bytes.lastIndexOf(endTag);
    if (rootStart < 0 || rootTagEnd < 0 || rootEnd < rootTagEnd)
        return {};
    const QByteArray head = bytes.left(rootTagEnd);
    const QByteArray tail = endTag + ">\n";

    QList<SplitGame> games;
    QSet<qint64> done;
    for (pugi::xml_node game = root.first_child(); game; game = game.next_sibling()) {
        if (game.type() != pugi::node_element)
            continue;
        const std::optional<int> id =
            ParseInteger(QString::fromUtf8(game.attribute(idAttribute).value()));
        if (!id || !wanted.contains(*id) || done.contains(*id))
            continue;
        // The element runs to the next element of the root, or to its end.
        qsizetype end = rootEnd;
        for (pugi::xml_node next = game.next_sibling(); next; next = next.next_sibling()) {
            if (next.type() == pugi::node_element && next.offset_debug() >= 0) {
                end = tagStart(bytes, next.offset_debug());
                break;
            }
        }
        const qsizetype start = tagStart(bytes, game.offset_debug());
        if (start < rootTagEnd || end <= start)
            continue;
        done.insert(*id);
        games.append({*id, head + '\n' + trimmedEnd(bytes.mid(start, end - start)) + '\n' + tail});
    }
    return games;
}

} // namespace tabulon
