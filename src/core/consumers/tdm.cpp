#include "consumers/tdm.h"

#include "common/commatext.h"
#include "common/entities.h"
#include "common/runcontrol.h"
#include "common/textfile.h"
#include "common/textutil.h"
#include "consumers/filterexpr.h"
#include "consumers/tableload.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

enum class PictureKind { None, Image, QrCode };

// The file a picture value names, or empty when the value gives no picture:
// missing file or an extension other than the column allows.
QString picturePath(const QString &value, PictureKind kind, const QString &folder)
{
    const bool png = value.endsWith(u".png"_s);
    const bool jpg = value.endsWith(u".jpg"_s);
    if (!(png || (jpg && kind == PictureKind::Image)))
        return QString();
    const QString path =
        folder.isEmpty() || QDir::isAbsolutePath(value) ? value : QDir(folder).filePath(value);
    return QFileInfo::exists(path) ? path : QString();
}

// Whether the file's header reads as a picture of its extension's format;
// the pixels are decoded when the picture is first drawn.
bool readablePicture(const QString &path, QString *error)
{
    QImageReader reader(path, path.endsWith(u".png"_s) ? "png" : "jpeg");
    if (reader.canRead() && reader.size().isValid())
        return true;
    *error = u"Can't decode the picture "_s + path + u": "_s + reader.errorString();
    return false;
}

QString cellText(const QString &value, bool bHTML)
{
    QString text = value.contains(u'\\') ? UnescapeCodes(value) : value;
    return bHTML ? text : DecodeNamedEntities(text);
}

} // namespace

bool TDM::LoadGames(const QString &sResult, bool bHTML, GamesLoadReport *report)
{
    return LoadGamesLines(LoadTextFile(sResult), bHTML, report);
}

bool TDM::LoadGamesLines(const QStringList &lines, bool bHTML, GamesLoadReport *report)
{
    GamesLoadReport local;
    GamesLoadReport &out = report ? *report : local;
    out = GamesLoadReport();

    // The old contents stay on show until the new ones are complete.
    if (lines.size() < 2) {
        tbGames.clear();
        GamesLoaded = true;
        return false;
    }

    const QStringList header = SplitCommaText(lines.first());
    QList<DataTable::Column> columns;
    QList<PictureKind> kinds;
    for (const QString &name : header) {
        const PictureKind kind = name == u"image"_s    ? PictureKind::Image
                                 : name == u"qrcode"_s ? PictureKind::QrCode
                                                       : PictureKind::None;
        kinds.append(kind);
        columns.append({name, kind == PictureKind::None ? DataTable::ColumnType::Text
                                                        : DataTable::ColumnType::Picture});
    }
    DataTable::Builder builder(columns);
    builder.reserveRows(int(lines.size()) - 1);

    const int last = int(lines.size()) - 1;
    TableLoadProgress progress(ProgressBar, last);
    for (int i = 1; i <= last; ++i) {
        if (!progress.step(i)) {
            tbGames.clear();
            out.stopped = true;
            return false;
        }
        const int row = builder.appendRow(lines.at(i).size());
        const QStringList values = SplitCommaText(lines.at(i));
        // Values beyond the header's names have no column and are left out.
        const qsizetype used = qMin(values.size(), header.size());
        for (qsizetype k = 0; k < used; ++k) {
            const QString &value = values.at(k);
            if (kinds.at(k) == PictureKind::None) {
                builder.setText(row, int(k), cellText(value, bHTML));
                continue;
            }
            const QString path = picturePath(value, kinds.at(k), pictureFolder);
            if (path.isEmpty())
                continue;
            if (!readablePicture(path, &out.error)) {
                // The rows so far stay; the flag keeps its value, so the next
                // consumer tries again.
                tbGames.assign(std::move(builder));
                return false;
            }
            builder.setText(row, int(k), path);
        }
    }
    tbGames.assign(std::move(builder));
    GamesLoaded = true;
    return tbGames.isActive();
}

qint64 TDM::GetGameID(int iTable) const
{
    const DataTable &table = selected(iTable);
    if (!table.isActive() || table.rowCount() == 0)
        return 0;
    const QVariant v = table.value(table.currentRow(), table.columnIndex(u"id"));
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QString TDM::GetGameName(int iTable) const
{
    const DataTable &table = selected(iTable);
    if (!table.isActive() || table.rowCount() == 0)
        return QString();
    return table.text(table.currentRow(), u"name");
}

QString TDM::Field_Player(int n)
{
    return QString::number(n) + u"player"_s;
}

bool TDM::Report_Condition(const QString &condition) const
{
    const int row = tbGames.currentRow();
    return ReportConditionHolds(condition,
                                [&](QStringView name) { return tbGames.text(row, name); });
}

} // namespace tabulon
