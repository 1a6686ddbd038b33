#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tabulon {

struct Settings;

// The parts of a game's result line that need more than the game document:
// pictures, QR codes, votes, plays, languages and tags. The game extractor
// asks for them while it assembles the line, in line order, and only for the
// fields the options put into the line:
//   imageField       Images is not "None"
//   qrCodeField      "Use QR Codes"
//   votes            "Download votes"
//   plays            "Download plays" (detail = "Down. plays (all)")
//   languages        "Download lang."
//   tags             "Download tags" (asked during extraction, before the
//                    line is assembled; tags are always fields, empty lists
//                    when the option is off)
// This base class is what a run without any side download knows: every
// member gives the value a field has when nothing could be obtained.
// Implementations may download, cache and write their side files; they must
// return the value forms of the result line documented per member.
class GameSideData
{
public:
    virtual ~GameSideData() = default;

    // The image field, already in its written form: the quoted form of the
    // file's name or path, or "{}" when no picture could be produced.
    // quotedName is the name field as written in the line; the URLs are the
    // picture addresses after the user's own pictures were put in, and the
    // flags tell which of them are the user's own.
    virtual QString imageField(qint64 id, const QString &quotedName, const QString &imageUrl,
                               const QString &thumbnailUrl, bool imagePersonal,
                               bool thumbnailPersonal);
    // The qrcode field: quoted form of the picture's path, or "{}".
    virtual QString qrCodeField(qint64 id);
    // Number of users who rated 1 … 10; the game's vote rows are added to
    // runVotes, the run's votes list.
    virtual std::array<int, 10> votes(qint64 id, QStringList &runVotes);

    struct PlayCounts
    {
        qint64 plays = 0;
        int unique = 0; // distinct players; only asked for with detail
    };
    virtual PlayCounts plays(qint64 id, bool detail);
    // The languages of the published versions, as written inside the plain
    // quotes of the language field.
    virtual QString languages(qint64 id);

    struct Tags
    {
        QStringList site; // the site's tags for the game
        QStringList user; // the user's own tags
    };
    virtual Tags tags(qint64 id);

    // A load run starts: what an earlier run left unfinished is dropped.
    virtual void beginRun() {}
    // The run was stopped or failed: the side files it made are dropped.
    virtual void abandonRun() {}
    // The run completed: the side files it made take their places. The
    // reasons of files that could not be written are appended to failures.
    virtual bool finishRun(QStringList *failures)
    {
        Q_UNUSED(failures);
        return true;
    }
    // What this run's side downloads could not get, one text each naming
    // the game and what is missing (a page of its votes, its plays); asked
    // once the run is over.
    virtual QStringList incomplete() const { return {}; }
};

// A tags field: every tag wrapped in the tag prefix and postfix, joined by
// the tag separator, the whole in double quotes.
QString TagsField(const QStringList &tags, const Settings &settings);

} // namespace tabulon
