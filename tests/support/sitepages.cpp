#include "sitepages.h"

#include "common/textfile.h"
#include "fakesite.h"
#include "tempfolder.h"

using namespace Qt::StringLiterals;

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
    // Indices run from (page - 1) × 100 up to below min(total, page × 100); page 3 of 250 gives
    // comments 200 to 249, and a page past the end gives none while the header still reports the
    // full total.
    for (int i = (page - 1) * 100; i < qMin(total, page * 100); ++i) {
        // Without a rating function, comment 17 gets the rating 8 (17 % 10 + 1), so ratings cycle
        // through 1 to 10.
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
    // Same slicing as the comment pages; play i gets the ID 50000 + i, so play 150 on page 2 has
    // ID 50150.
    for (int i = (page - 1) * 100; i < qMin(total, page * 100); ++i) {
        // Users cycle: with users = 7, play 9 is logged by user 1002 (1000 + 9 % 7); users must
        // not be zero, since it is a divisor. The day is 1 + i % 28, padded to two digits, so play
        // 30 falls on day 03.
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
            // The first player is always the logging user and the only winner; the others get IDs
            // 9001, 9002 and so on, with scores 10 + p and start positions p + 1.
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
        // The count attribute stays 60 whatever the number of members passed, and the member names
        // are inserted as given.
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
    // Pre-incremented, so the items get collection IDs 101, 102 and so on, in the order given.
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

QByteArray ListingPage(const QStringList &linkLines)
{
    QByteArray out = "<!DOCTYPE html>\n<html>\n<body>\n<table class='collection_table'>\n"
                     "<tr>\n\t<th class='collection_rank'>Rank</th>\n</tr>\n";
    // Rows are numbered from 1, and each row's rank cell shows that number as an anchor name and
    // as text, so the third link gets rank 3.
    int row = 0;
    for (const QString &link : linkLines) {
        ++row;
        out += "<tr id='row_'>\n<td class='collection_rank' align='center' >\n"
               "\t\t<a name=\"" +
               QByteArray::number(row) + "\"></a>\n\t\t" + QByteArray::number(row) +
               "\n\t</td>\n<td class='collection_thumbnail' >\n\t</td>\n\t" + link.toUtf8() +
               "\n</tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

QString ListingLink(int id, int blanks, const QString &path)
{
    // ListingLink(10001) gives <div id='results_objectname'><a followed by two blanks and
    // href="/boardgame/10001/game-10001"   >Game 10001</a>.
    return u"<div id='results_objectname'><a"_s + QString(blanks, u' ') + u"href=\""_s + path +
           QString::number(id) + u"/game-"_s + QString::number(id) + u"\"   >Game "_s +
           QString::number(id) + u"</a>"_s;
}

QByteArray RankingPage(int page)
{
    QStringList links;
    // Page 2 gives ranks 101 to 200, and so the IDs 10101 to 10200.
    for (int r = (page - 1) * 100 + 1; r <= page * 100; ++r)
        links.append(ListingLink(10000 + r));
    return ListingPage(links);
}

QStringList ScriptOfEverySource()
{
    return {u"LOAD,start.txt"_s,
            u"user,add,12222222,ann"_s,
            u"FAMI,SUB,,8374"_s,
            u"FAMI, ADD,,8374"_s, // a blank before the method: skipped
            u""_s,
            u"LIST,Add,,123456"_s,
            u"RANK,ADD,,1"_s, // four fields: skipped
            u"RANK,ADD,,2,3,0,D"_s,
            u"SAVE,saved.txt"_s};
}

void ServeScriptSources(FakeSite &site)
{
    // Each key is the path and query the loader asks for, one per source the script reads; only
    // ranking page 1 is served, since ranks 1 to 3 all lie on it.
    site.setDocument(u"/xmlapi/collection/ann?own=1"_s, fixture(u"lists/ann_v1.xml"_s));
    site.setDocument(u"/xmlapi2/family?id=8374"_s, fixture(u"lists/family_8374.xml"_s));
    site.setDocument(u"/xmlapi/geeklist/123456"_s, fixture(u"lists/geeklist_123456.xml"_s));
    site.setDocument(u"/browse/boardgame/page/1?sortdir=desc"_s, RankingPage(1));
}

void WriteScriptStart(const QString &programFolder)
{
    SaveTextFile({u"000100"_s, u"000822,8.5"_s}, programFolder + u"start.txt"_s, true);
}

QStringList ScriptResultIds()
{
    return {u"000100"_s, u"000002"_s, u"000013"_s, u"000822"_s,
            u"030549"_s, u"010002"_s, u"010003"_s};
}

} // namespace tabulon::test
