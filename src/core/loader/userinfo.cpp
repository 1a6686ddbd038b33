/*
 * Produces a user's profile as one text of quoted values joined by semicolons. UserExtendedInfo
 * makes sure the user folder exists and has obtainUserDocument put the cached XML in place,
 * retrying while the site answers with a placeholder. A freshly downloaded document is then
 * cleaned. Each root child whose name is in UserExtendedFields gives its "value" attribute to the
 * slot with the same index. The field list fixes both the slot order and the size of the values
 * array, so the two must change together.
 */
#include "loader/userinfo.h"

#include "common/paths.h"
#include "common/runcontrol.h"
#include "common/textutil.h"
#include "loader/pagewalk.h"
#include "loader/sanitise.h"
#include "site/cache.h"
#include "site/downloader.h"
#include "site/endpoints.h"
#include "site/xmldocument.h"
#include "state/session.h"

#include <QFileInfo>

#include <array>

using namespace Qt::StringLiterals;

namespace tabulon {

// The order here is the written column order; UserExtendedInfo sizes its values array to 14 and
// indexes it directly with indexOf results, so adding a field means resizing that array too.
const QStringList &UserExtendedFields()
{
    static const QStringList fields{u"firstname"_s,      u"lastname"_s,   u"avatarlink"_s,
                                    u"yearregistered"_s, u"lastlogin"_s,  u"stateorprovince"_s,
                                    u"country"_s,        u"webaddress"_s, u"xboxaccount"_s,
                                    u"wiiaccount"_s,     u"psnaccount"_s, u"battlenetaccount"_s,
                                    u"steamaccount"_s,   u"traderating"_s};
    return fields;
}

namespace {

// Has the user document in file; false when it could not be had.
bool obtainUserDocument(Session &session, RunControl &run, Downloader &downloader,
                        const QString &name, const QString &url, const QString &file,
                        const std::function<void(const QString &)> &labMess, bool *downloaded)
{
    const Settings &s = session.settings;
    *downloaded = false;
    // Each pass first checks for a real document, so the loop returns true as soon as a fetch has
    // replaced the placeholder; with kUserDocumentAttempts at 5, passes 0 to 4 may fetch and pass
    // 5 only checks the last result.
    for (int attempt = 0;; ++attempt) {
        const bool exists = QFileInfo::exists(file);
        if (exists && !IsScheduledPlaceholder(file, false))
            return true;
        if (attempt >= kUserDocumentAttempts || !run.inProgress())
            return false;
        // The wait applies only between fetches of a placeholder: the first pass fetches at once,
        // and so does a pass where the file is still missing.
        if (attempt > 0 && exists) {
            // The site is still preparing the document.
            if (labMess)
                labMess(u"Data for "_s + name +
                        u" are scheduled for download from BGG, please "
                        "wait..."_s);
            run.processEvents();
            if (!run.inProgress())
                return false;
            // Stop is looked at both before and after the wait so that a stopped run never starts
            // another fetch.
            run.waitMs(10 * CallsDelayMs(s));
            if (!run.inProgress())
                return false;
        }
        // A placeholder is replaced; a missing file is simply fetched.
        const bool got =
            FetchOptional([&] { return downloader.GetInetFile(url, file, exists, false); });
        *downloaded = *downloaded || got;
        // In airplane mode a failed fetch ends the loop at once instead of using up the remaining
        // attempts.
        if (!got && s.airplane_mode)
            return false;
    }
}

} // namespace

QString UserExtendedInfo(Session &session, RunControl &run, Downloader &downloader,
                         const QString &sName, const std::function<void(const QString &)> &labMess)
{
    const Settings &s = session.settings;
    const QString folder = s.dataFolder(s.userpath);
    if (!EnsureFolder(folder))
        return QString();
    if (labMess)
        labMess(u"Loading data for user "_s + sName + u"..."_s);
    run.processEvents();

    const QString file = folder + FileSafeName(sName) + u"_loc.xml"_s;
    const QString url = UserUrl(session.site, UrlQueryValue(sName), false);
    bool downloaded = false;
    // Failing to get the document gives an empty text, not the 14 empty quoted values.
    if (!obtainUserDocument(session, run, downloader, sName, url, file, labMess, &downloaded))
        return QString();
    // A cached document was cleaned when it came.
    if (downloaded)
        CleanDownloadedFile(file, s.save_unicode, false, QDateTime());

    std::array<QString, 14> values;
    pugi::xml_document doc;
    // A file that does not load as XML leaves all 14 values empty, and the quoted empty fields are
    // still returned.
    if (LoadXmlInto(doc, file).ok) {
        const pugi::xml_node root = doc.document_element();
        const pugi::xml_node first = root.first_child();
        // The error answer is recognised only when the root has exactly one child and it is named
        // error; the values then stay empty.
        if (first && !first.next_sibling() && QByteArrayView(first.name()) == "error") {
            if (labMess)
                labMess(u"Unknown user: "_s + sName);
        } else {
            const SanitiseOptions sanitise = SanitiseOptions::from(s, session.substitutions);
            const QStringList &fields = UserExtendedFields();
            for (pugi::xml_node child : root.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                // Children not in the field list, or without a value attribute, are skipped; when
                // a field appears twice, the later one overwrites the earlier.
                const qsizetype index = fields.indexOf(QString::fromUtf8(child.name()));
                const pugi::xml_attribute value = child.attribute("value");
                if (index < 0 || !value)
                    continue;
                // The raw attribute is sanitised, stripped of tags and decoded, then settled with
                // the same options.
                QString text = SettleDecoded(
                    StripTagsAndDecode(SanitiseField(QString::fromUtf8(value.value()), sanitise)),
                    sanitise);
                // The values go between quotes that nothing escapes.
                text.replace(u'"', u'\'');
                values[size_t(index)] = text;
            }
        }
    }
    QString info;
    // For example, with only firstname set to Ann, the text is "Ann" followed by 13 empty ""
    // pairs, each pair joined to the previous one by a semicolon.
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            info += u';';
        info += u'"' + values[i] + u'"';
    }
    return info;
}

} // namespace tabulon
