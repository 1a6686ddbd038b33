/*
 * Keeps the picker's three choices (player count, which play marks qualify, whether expansions are
 * left out) in the "picker" section of an ini file in the program folder, and turns a comma-text
 * result whose first line is a header into the games a random pick may land on. Loading and saving
 * share PickerSettingsFile; loading checks each value against its range and otherwise keeps the
 * default. PickerCandidates finds its columns by header name, builds the accepted marks from the
 * settings and filters the data lines. PickRandom draws an index through any RandomSource;
 * SystemRandomSource wraps a QRandomGenerator.
 */
#include "consumers/picker.h"

#include "common/commatext.h"
#include "common/textutil.h"
#include "settings/inifile.h"
#include "settings/settings.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Section name shared by loading and saving, so both touch the same keys.
const QString kSection = u"picker"_s;

// A missing key, a non-integer or a value outside low..high all give the fallback; for example
// "25" for players with range 1..20 keeps the default 1.
int readInt(const IniFile &ini, const QString &key, int low, int high, int fallback)
{
    const std::optional<int> value = ParseInteger(ini.value(kSection, key, QString()));
    return value && *value >= low && *value <= high ? *value : fallback;
}

qsizetype headerIndex(const QStringList &header, const QString &name)
{
    // First match wins and case is ignored, so "3Player" in the header matches a search for
    // "3player".
    for (qsizetype i = 0; i < header.size(); ++i)
        if (header.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString PickerSettingsFile(const QString &programFolder)
{
    // No separator is inserted, so programFolder must already end with one.
    return programFolder + u"Tabulink.ini"_s;
}

PickerChoice LoadPickerChoice(const QString &programFolder)
{
    PickerChoice choice;
    IniFile ini;
    // A file that cannot be loaded leaves every choice at its default.
    if (!ini.load(PickerSettingsFile(programFolder)))
        return choice;
    choice.players = readInt(ini, u"players"_s, 1, 20, choice.players);
    choice.select = readInt(ini, u"select"_s, 0, 2, choice.select);
    choice.base = readInt(ini, u"base"_s, 0, 1, choice.base);
    return choice;
}

bool SavePickerChoice(const QString &programFolder, const PickerChoice &choice, QString *error)
{
    // Other sections of the file are kept as they are.
    const QString file = PickerSettingsFile(programFolder);
    IniFile ini;
    // The load's result is not checked, so a missing or unreadable file does not stop the save.
    ini.load(file);
    ini.setValue(kSection, u"players"_s, QString::number(choice.players));
    ini.setValue(kSection, u"select"_s, QString::number(choice.select));
    ini.setValue(kSection, u"base"_s, QString::number(choice.base));
    return ini.save(file, error);
}

QList<PickerCandidate> PickerCandidates(const QStringList &resultLines, const PickerChoice &choice,
                                        const Settings &settings)
{
    QList<PickerCandidate> out;
    if (resultLines.isEmpty())
        return out;
    const QStringList header = SplitCommaText(resultLines.first());
    // The mark column is named after the player count, e.g. "4player" for 4 players; without it no
    // game qualifies.
    const qsizetype markAt = headerIndex(header, QString::number(choice.players) + u"player"_s);
    if (markAt < 0)
        return out;
    const qsizetype idAt = headerIndex(header, u"id"_s);
    const qsizetype expAt = headerIndex(header, u"exp"_s);
    const qsizetype imageAt = headerIndex(header, u"image"_s);
    // Data lines shorter than the widest used column are skipped; with markAt 5, expAt 7 and no
    // image column (-1), needed is 8. idAt is not counted, and value() returns an empty text for
    // an index out of range.
    const qsizetype needed = std::max({markAt, expAt, imageAt}) + 1;

    QStringList accepted;
    switch (choice.select) {
    case PickerChoice::RecBest:
        accepted = {settings.tagplay_reco, settings.tagplay_best};
        break;
    case PickerChoice::OnlyBest:
        accepted = {settings.tagplay_best};
        break;
    default:
        accepted = {settings.tagplay_yes, settings.tagplay_reco, settings.tagplay_best};
        break;
    }
    // A mark configured the same as the "no" mark never qualifies.
    accepted.removeAll(settings.tagplay_no);
    // An empty mark setting is dropped so that blank cells never count as a match.
    accepted.removeAll(QString());

    for (qsizetype i = 1; i < resultLines.size(); ++i) {
        const QStringList values = SplitCommaText(resultLines.at(i));
        if (values.size() < needed)
            continue;
        // With no "exp" column expAt is -1, value() gives an empty text, and every line is dropped
        // under NoExpansions.
        if (choice.base == PickerChoice::NoExpansions && values.value(expAt) != u"N"_s)
            continue;
        if (!accepted.contains(values.at(markAt)))
            continue;
        // The name is always the second value, whatever the header says.
        out.append(
            {values.value(1), {values.value(idAt), imageAt < 0 ? QString() : values.at(imageAt)}});
    }
    return out;
}

RandomSource SystemRandomSource()
{
    // Held by shared_ptr so the copyable std::function can carry it, and every copy draws from one
    // generator state.
    auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
    return [generator](int bound) { return int(generator->bounded(bound)); };
}

int PickRandom(int count, const RandomSource &random)
{
    if (count <= 0)
        return -1;
    const int index = random(count);
    // Keeps a source that returns out of range inside the list; a source returning 7 for count 5
    // yields 4.
    return std::clamp(index, 0, count - 1);
}

} // namespace tabulon
