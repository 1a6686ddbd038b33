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

QByteArray GuildPage(const QByteArray &name, int page, const QStringList &members, bool withMembers)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><guild id=\"1234\" name=\"" + name +
                     "\" created=\"Sat, 01 Mar 2008 10:00:00 +0000\" "
                     "termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
                     "\t<category>group</category>\n\t<website></website>\n";
    if (withMembers) {
        out += "\t<members count=\"60\" page=\"" + QByteArray::number(page) + "\">\n";
        for (const QString &member : members)
            out += "\t\t<member name=\"" + member.toUtf8() +
                   "\" date=\"Sat, 01 Mar 2008 10:00:00 +0000\" />\n";
        out += "\t</members>\n";
    }
    return out + "</guild>\n";
}

QByteArray RatingsPage(qint64 id, const QList<QPair<QString, QString>> &votes)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><items "
                     "termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n"
                     "\t<item type=\"boardgame\" id=\"" +
                     QByteArray::number(id) + "\">\n\t\t<comments page=\"1\" totalitems=\"" +
                     QByteArray::number(votes.size()) + "\">\n";
    for (const auto &[user, rating] : votes)
        out += "\t\t\t<comment username=\"" + user.toUtf8() + "\" rating=\"" + rating.toUtf8() +
               "\" value=\"\" />\n";
    return out + "\t\t</comments>\n\t</item>\n</items>\n";
}

QByteArray CollectionDocument(const QList<QPair<int, QString>> &items)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<items "
                     "totalitems=\"" +
                     QByteArray::number(items.size()) +
                     "\" termsofuse=\"https://boardgamegeek.com/xmlapi/termsofuse\">\n";
    int collid = 100;
    for (const auto &[id, rating] : items) {
        out += "\t<item objecttype=\"thing\" objectid=\"" + QByteArray::number(id) +
               "\" subtype=\"boardgame\" collid=\"" + QByteArray::number(++collid) +
               "\">\n\t\t<name sortindex=\"1\">Game</name>\n\t\t<stats minplayers=\"2\">\n"
               "\t\t\t<rating value=\"" +
               rating.toUtf8() +
               "\" />\n\t\t</stats>\n\t\t<status own=\"1\" prevowned=\"0\" fortrade=\"0\" "
               "want=\"0\" wanttoplay=\"0\" wanttobuy=\"0\" wishlist=\"0\"  preordered=\"0\" "
               "lastmodified=\"2024-01-02 10:00:00\" />\n\t</item>\n";
    }
    return out + "</items>\n";
}

} // namespace tabulon::test
