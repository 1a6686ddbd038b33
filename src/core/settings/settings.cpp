/*
 * Fills the folder-dependent defaults of Settings, turns path settings into real paths under the
 * program folder, works out the calls delay in force from the stored delay and the hidden-features
 * switch, and maps the eight status boxes to and from a string of digits. statusBoxes fixes the
 * box order that optionString and setOptionString share.
 */
#include "settings/settings.h"

#include "common/paths.h"

#include <algorithm>

namespace tabulon {

Settings Settings::defaults(const QString &programFolder)
{
    Settings s;
    s.programFolder = programFolder;
    // Plain concatenation, so the program folder must end with a separator: "/opt/t/" gives
    // "/opt/t/xml".
    s.cartomatscript = programFolder + QStringLiteral("tabulink.txt");
    s.printtemplate = programFolder + QStringLiteral("report1.txt");
    s.xmlpath = programFolder + QStringLiteral("xml");
    s.userpath = programFolder + QStringLiteral("user");
    s.imagespath = programFolder + QStringLiteral("img");
    s.geeklistspath = programFolder + QStringLiteral("geeklist");
    s.csvpath = programFolder + QStringLiteral("csv");
    s.result = programFolder + QStringLiteral("result.txt");
    s.result2 = programFolder + QStringLiteral("result_old.txt");
    s.change = programFolder + QStringLiteral("changes.txt");
    s.modify = programFolder + QStringLiteral("modify.txt");
    return s;
}

namespace {
std::array<TriState *, 8> statusBoxes(Settings &s)
{
    // This order sets each box's position in the option string: tag_own is the first character,
    // tag_pre the eighth.
    return {&s.tag_own,    &s.tag_prev,  &s.tag_trade, &s.tag_want,
            &s.tag_toplay, &s.tag_tobuy, &s.tag_wish,  &s.tag_pre};
}
} // namespace

QString Settings::dataPath(const QString &value) const
{
    return ResolvePath(value, programFolder);
}

QString Settings::dataFolder(const QString &value) const
{
    const QString path = dataPath(value);
    // An empty path stays empty instead of becoming "/".
    return path.isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\') ? path : path + u'/';
}

int CallsDelayMs(int wait, bool hiddenFeature)
{
    // With a stored 500: 2000 without the hidden features, 500 with them; with them, -5 gives 0.
    return hiddenFeature ? std::max(0, wait) : std::clamp(wait, kMinCallsDelayMs, kMaxCallsDelayMs);
}

int CallsDelayMs(const Settings &settings)
{
    return CallsDelayMs(settings.wait, settings.hiddenfeature);
}

QString CallsDelayNotice(const Settings &settings)
{
    const int used = CallsDelayMs(settings);
    if (used == settings.wait)
        return QString();
    return QStringLiteral("The calls delay of %1 ms is %2 the site's limit: %3 ms is used.")
        .arg(settings.wait)
        .arg(used > settings.wait ? QStringLiteral("below") : QStringLiteral("above"))
        .arg(used);
}

QString Settings::optionString() const
{
    QString out;
    // const_cast only lets statusBoxes be reused; the boxes are only read. TriState values 0 to 2
    // give the characters '0' to '2'.
    for (TriState *box : statusBoxes(const_cast<Settings &>(*this)))
        out += QChar(u'0' + static_cast<int>(*box));
    return out;
}

void Settings::setOptionString(const QString &s)
{
    const auto boxes = statusBoxes(*this);
    // A shorter string leaves the remaining boxes unchanged and extra characters are ignored: "21"
    // sets tag_own to Grayed and tag_prev to Checked.
    for (int i = 0; i < 8 && i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'0' || c == u'1' || c == u'2')
            *boxes[i] = static_cast<TriState>(c.unicode() - u'0');
    }
}

} // namespace tabulon
