/*
 * Side data for a run with no side downloads: each member ignores its arguments and returns its
 * field's empty form, "{}" for image and QR code, zeros or empty lists otherwise; TagsField writes
 * a tags field.
 */
#include "loader/sidedata.h"

#include "settings/settings.h"

namespace tabulon {

QString GameSideData::imageField(qint64, const QString &, const QString &, const QString &, bool,
                                 bool)
{
    return QStringLiteral("{}");
}

QString GameSideData::qrCodeField(qint64)
{
    return QStringLiteral("{}");
}

std::array<int, 10> GameSideData::votes(qint64, QStringList &)
{
    return {};
}

GameSideData::PlayCounts GameSideData::plays(qint64, bool)
{
    return {};
}

QString GameSideData::languages(qint64)
{
    return {};
}

GameSideData::Tags GameSideData::tags(qint64)
{
    return {};
}

QString TagsField(const QStringList &tags, const Settings &settings)
{
    QString out;
    out += u'"';
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // The separator goes only between tags, so ["a","b"] with ";" and no prefix or postfix
        // gives "a;b" in quotes; no tags give just the two quotes.
        if (i > 0)
            out += settings.sepa_tags;
        out += settings.prefix_tags + tags.at(i) + settings.postfix_tags;
    }
    out += u'"';
    return out;
}

} // namespace tabulon
