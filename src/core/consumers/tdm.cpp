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

// A value as the table shows it: the file's codes turned back, named
// entities decoded unless bHTML. Most values need neither and are used as
// they stand; the others are rewritten in scratch, reused value after value.
QStringView cellText(QStringView value, bool bHTML, QString &scratch)
{
    const bool codes = value.contains(u'\\');
    const bool entities = !bHTML && value.contains(u'&');
    if (!codes && !entities)
        return value;
    scratch.resize(0);
    scratch.append(value);
    if (codes)
        UnescapeCodesInPlace(scratch);
    if (entities)
        scratch = DecodeNamedEntities(scratch);
    return scratch;
}

} // namespace

// The lines a games load reads, from the result file or from memory, with
// how far it has come for the progress bar.
class GameLines
{
public:
    virtual ~GameLines() = default;
    virtual bool next(QStringView &line) = 0;
    // Lines read and lines there are (an estimate may grow), the header
    // not counted.
    virtual int done() const = 0;
    virtual int total() const = 0;
};

namespace {

class FileGameLines final : public GameLines
{
public:
    explicit FileGameLines(const QString &fileName)
        : m_lines(fileName), m_expected(m_lines.lineCountEstimate())
    {
    }
    bool next(QStringView &line) override
    {
        if (!m_lines.next())
            return false;
        line = m_lines.line();
        ++m_read;
        return true;
    }
    int done() const override { return int(qMax<qsizetype>(0, m_read - 1)); }
    int total() const override { return int(qMax(m_read, m_expected) - 1); }

private:
    TextFileLines m_lines;
    qsizetype m_expected;
    qsizetype m_read = 0;
};

class ListGameLines final : public GameLines
{
public:
    explicit ListGameLines(const QStringList &lines) : m_lines(lines) {}
    bool next(QStringView &line) override
    {
        if (m_next >= m_lines.size())
            return false;
        line = m_lines.at(m_next++);
        return true;
    }
    int done() const override { return int(qMax<qsizetype>(0, m_next - 1)); }
    int total() const override { return int(qMax<qsizetype>(0, m_lines.size() - 1)); }

private:
    const QStringList &m_lines;
    qsizetype m_next = 0;
};

} // namespace

bool TDM::LoadGames(const QString &sResult, bool bHTML, GamesLoadReport *report)
{
    // The lines are decoded one at a time into a reused buffer: a large
    // result is never copied whole, line by line and value by value on its
    // way into the table.
    FileGameLines lines(sResult);
    return loadGames(lines, bHTML, report);
}

bool TDM::LoadGamesLines(const QStringList &lines, bool bHTML, GamesLoadReport *report)
{
    ListGameLines source(lines);
    return loadGames(source, bHTML, report);
}

bool TDM::loadGames(GameLines &lines, bool bHTML, GamesLoadReport *report)
{
    GamesLoadReport local;
    GamesLoadReport &out = report ? *report : local;
    out = GamesLoadReport();

    // The old contents stay on show until the new ones are complete.
    QStringView headerLine;
    const bool hasHeader = lines.next(headerLine);
    const QStringList header = hasHeader ? SplitCommaText(headerLine) : QStringList();
    QStringView line;
    if (!hasHeader || !lines.next(line)) {
        tbGames.clear();
        GamesLoaded = true;
        return false;
    }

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
    builder.reserveRows(lines.total());

    // A file's line count is an estimate, short when lines end in a lone
    // CR: the bar then waits at its end.
    const int expected = lines.total();
    TableLoadProgress progress(ProgressBar, expected);
    QString scratch;
    do {
        if (!progress.step(qMin(lines.done(), expected))) {
            tbGames.clear();
            out.stopped = true;
            return false;
        }
        const int row = builder.appendRow(line.size());
        // Values beyond the header's names have no column and are left out.
        CommaTextReader values(line);
        for (qsizetype k = 0; k < header.size() && values.next(); ++k) {
            if (kinds.at(k) == PictureKind::None) {
                builder.setText(row, int(k), cellText(values.item(), bHTML, scratch));
                continue;
            }
            const QString path = picturePath(values.item().toString(), kinds.at(k), pictureFolder);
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
    } while (lines.next(line));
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
