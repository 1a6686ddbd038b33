#include "sitepages.h"

namespace tabulon::test {

QByteArray RatingCommentsPage(qint64 id, int page, int total,
                              const std::function<QString(int)> &rating)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><items "
                     "termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
                     "\t<item type=\"boardgame\" id=\"" +
                     QByteArray::number(id) +
                     "\">\n"
                     "\t\t<name type=\"primary\" sortindex=\"1\" value=\"Game " +
                     QByteArray::number(id) + "\" />\n\t\t<comments page=\"" +
                     QByteArray::number(page) + "\" totalitems=\"" + QByteArray::number(total) +
                     "\">\n";
    for (int i = (page - 1) * 100; i < qMin(total, page * 100); ++i) {
        const QString r = rating ? rating(i) : QString::number(i % 10 + 1);
        out += "\t\t\t<comment username=\"voter" + QByteArray::number(i) + "\" rating=\"" +
               r.toUtf8() + "\" value=\"comment " + QByteArray::number(i) + "\" />\n";
    }
    out += "\t\t</comments>\n\t</item>\n</items>\n";
    return out;
}

QByteArray GamePlaysPage(qint64 id, int page, int total, int users, int players)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><plays "
                     "termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\" total=\"" +
                     QByteArray::number(total) + "\" page=\"" + QByteArray::number(page) + "\">\n";
    for (int i = (page - 1) * 100; i < qMin(total, page * 100); ++i) {
        const QByteArray user = QByteArray::number(1000 + i % users);
        out += "\t<play id=\"" + QByteArray::number(50000 + i) + "\" userid=\"" + user +
               "\" date=\"2024-01-" + QByteArray::number(1 + i % 28).rightJustified(2, '0') +
               "\" quantity=\"1\" length=\"0\" incomplete=\"0\" nowinstats=\"0\" location=\"\">\n"
               "\t\t<item name=\"Game " +
               QByteArray::number(id) + "\" objecttype=\"thing\" objectid=\"" +
               QByteArray::number(id) +
               "\">\n\t\t\t<subtypes>\n\t\t\t\t<subtype value=\"boardgame\" />\n"
               "\t\t\t</subtypes>\n\t\t</item>\n\t\t<players>\n";
        for (int p = 0; p < players; ++p) {
            const QByteArray who = p == 0 ? user : QByteArray::number(9000 + p);
            out += "\t\t\t<player username=\"player" + who + "\" userid=\"" + who +
                   "\" name=\"Player " + who + "\" startposition=\"" + QByteArray::number(p + 1) +
                   "\" color=\"\" score=\"" + QByteArray::number(10 + p) +
                   "\" new=\"0\" rating=\"0\" win=\"" + (p == 0 ? "1" : "0") + "\" />\n";
        }
        out += "\t\t</players>\n\t</play>\n";
    }
    out += "</plays>\n";
    return out;
}

} // namespace tabulon::test
