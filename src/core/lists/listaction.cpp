/*
 * Maps ListAction values to and from their captions through a single table, whose position i names
 * action i.
 */
#include "lists/listaction.h"

#include <array>

namespace tabulon {

namespace {
constexpr std::array<const char16_t *, 6> kCaptions = {u"Rep", u"Add", u"Sub",
                                                       u"And", u"Mis", u"Mer"};
} // namespace

ListAction KnownListAction(ListAction stored)
{
    const int index = int(stored);
    // Any stored value outside the table falls back to "Rep".
    if (index < 0 || index >= int(kCaptions.size()))
        return ListAction::Rep;
    return stored;
}

QString ListActionCaption(ListAction action)
{
    // No range check is done here; out-of-range values must be passed through KnownListAction
    // first.
    return QString::fromUtf16(kCaptions[size_t(action)]);
}

bool ParseListAction(const QString &word, ListAction *action)
{
    for (size_t i = 0; i < kCaptions.size(); ++i) {
        // " add " matches "Add", since the word is trimmed and compared ignoring case.
        if (word.trimmed().compare(QString::fromUtf16(kCaptions[i]), Qt::CaseInsensitive) == 0) {
            *action = ListAction(int(i));
            return true;
        }
    }
    return false;
}

} // namespace tabulon
