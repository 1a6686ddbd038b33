#include "loader/resultfile.h"

#include "common/textfile.h"
#include "settings/settings.h"

namespace tabulon {

using namespace Qt::StringLiterals;

namespace {

void appendNumbered(QStringList &names, int from, int to, const QString &prefix,
                    const QString &suffix)
{
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i) + suffix;
}

} // namespace

// "count" is not listed: duplicate counting appends it to the header and to
// every line after the run, so the lines that the loader assembles and the
// filter evaluates never hold it.
QStringList ResultFieldNames(const Settings &settings)
{
    QStringList names;
    names.reserve(200);
    names << u"id"_s << u"name"_s << u"designer"_s << u"publisher"_s << u"artist"_s
          << u"yearpublished"_s << u"minplayers"_s << u"maxplayers"_s << u"playingtime"_s
          << u"minplaytime"_s << u"maxplaytime"_s << u"age"_s << u"usersrated"_s << u"average"_s
          << u"bayesaverage"_s << u"rank"_s << u"rank_wg"_s << u"numcomments"_s << u"numweights"_s
          << u"averageweight"_s << u"stddev"_s << u"median"_s << u"owned"_s << u"trading"_s
          << u"wanting"_s << u"wishing"_s << u"userrating"_s;
    if (settings.images != 0)
        names << u"image"_s;
    names << u"category"_s << u"mechanic"_s << u"comment"_s;
    if (settings.recobest)
        appendNumbered(names, 1, 20, QString(), u"player"_s);
    if (settings.descri)
        names << u"description"_s;
    names << u"exp"_s << u"basegame"_s << u"basegame_name"_s << u"reimplement"_s
          << u"reimplement_name"_s << u"reimplemented"_s << u"reimplemented_name"_s << u"contains"_s
          << u"contains_name"_s << u"iscontained"_s << u"iscontained_name"_s << u"integration"_s
          << u"integration_name"_s << u"accessories"_s << u"accessories_name"_s << u"numplays"_s;
    if (settings.price)
        names << u"price"_s;
    if (settings.qrcode)
        names << u"qrcode"_s;
    names << u"userweight"_s << u"wishpriority"_s << u"expansions"_s << u"domain"_s << u"family"_s
          << u"age_poll"_s;
    if (settings.down_votes)
        appendNumbered(names, 1, 10, u"vote_"_s, QString());
    if (settings.down_plays) {
        names << u"plays"_s;
        if (settings.down_playu)
            names << u"unique"_s;
    }
    if (settings.exp_status)
        names << u"st_owned"_s << u"st_prev_owned"_s << u"st_for_trade"_s << u"st_wanted"_s
              << u"st_want_to_play"_s << u"st_want_to_buy"_s << u"st_wishlist"_s
              << u"st_preordered"_s << u"last_modified"_s;
    if (settings.exp_users)
        names << u"users"_s;
    if (settings.down_lang)
        names << u"language"_s;
    if (settings.brndetail) {
        for (int i = 1; i <= 20; ++i) {
            const QString base = QString::number(i) + u"player"_s;
            names << base + u'B' << base + u'R' << base + u'N';
        }
    }
    names << u"name_others"_s << u"comments_GL"_s << u"thumbs_GL"_s << u"sold_GL"_s << u"price_GL"_s
          << u"currency_GL"_s << u"user_GL"_s << u"tags"_s << u"tags_user"_s;
    return names;
}

QString ResultHeader(const Settings &settings)
{
    return ResultFieldNames(settings).join(u',');
}

bool SaveResultFile(const QStringList &slResult, const QString &fileName, bool unicode,
                    QString *error)
{
    if (slResult.isEmpty() || fileName.isEmpty())
        return true;
    return SaveTextFile(slResult, fileName, unicode, error);
}

} // namespace tabulon
