/*
 * Implements DataTable as a flat Qt table model. A Builder is made with its columns, gets rows
 * from appendRow() and cells from setText() or setCell(), and is then moved in whole by assign().
 * Each row that a caller asks for goes through m_order to the record it was appended as. Text and
 * Picture cells are slices of one string per record, found through a TextRef for each cell. Number
 * cells are one QVariant per cell, and picture files are decoded only when asked for, then kept in
 * a cache by path and bound.
 */
#include "consumers/datatable.h"

#include "common/textutil.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// The check is case-sensitive. "a.PNG" or any other extension gives an empty format, and
// QImageReader then works out the format from the file's contents.
QByteArray pictureFormat(const QString &path)
{
    // The format comes from the extension, as written; the reader is told it
    // rather than left to guess, so a PNG named .jpg does not decode.
    if (path.endsWith(u".png"_s))
        return "png";
    if (path.endsWith(u".jpg"_s))
        return "jpeg";
    return QByteArray();
}

QImage decodePicture(const QString &path, QSize bound)
{
    QImageReader reader(path, pictureFormat(path));
    // Asking the reader for a smaller size lets it decode straight to that size. A 1600x1200
    // source with a 48x48 bound decodes as 48x36, and a picture already inside the bound is left
    // at full size.
    if (bound.isValid()) {
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
            reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // This catches a reader that ignored setScaledSize or could not report the size beforehand, so
    // the result never exceeds the bound.
    if (!image.isNull() && bound.isValid() &&
        (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

DataTable::DataTable(QObject *parent) : QAbstractTableModel(parent) {}

void DataTable::clear()
{
    // The reset brackets tell attached views to drop every index and ask again once the table is
    // empty.
    beginResetModel();
    m_columns.clear();
    m_storage = Storage();
    m_rows = 0;
    m_order.clear();
    m_sortKeys.clear();
    m_current = -1;
    m_active = false;
    m_pictures.clear();
    endResetModel();
}

QStringList DataTable::columnNames() const
{
    QStringList names;
    names.reserve(m_columns.size());
    for (const Column &c : m_columns)
        names.append(c.name);
    return names;
}

int DataTable::columnIndex(QStringView name, Qt::CaseSensitivity cs) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (QStringView(m_columns[i].name).compare(name, cs) == 0)
            return int(i);
    }
    return -1;
}

std::optional<QStringView> DataTable::textAt(qsizetype record, int column) const
{
    // Cells are stored record by record. With 5 columns, record 2 column 3 is entry 2*5+3 = 13.
    const TextRef ref = m_storage.refs.at(record * m_columns.size() + column);
    if (ref.length < 0)
        return std::nullopt;
    return QStringView(m_storage.rowText.at(record)).sliced(ref.start, ref.length);
}

QVariant DataTable::value(int row, int column) const
{
    if (!inRange(row, column))
        return QVariant();
    // This maps the row in the current order to its record in the appended order.
    const qsizetype record = physical(row);
    if (keepsText(m_columns[column].type)) {
        const std::optional<QStringView> t = textAt(record, column);
        return t ? QVariant(t->toString()) : QVariant();
    }
    return m_storage.values.at(record * m_columns.size() + column);
}

QString DataTable::text(int row, int column) const
{
    if (!inRange(row, column))
        return QString();
    if (keepsText(m_columns[column].type))
        return textAt(physical(row), column).value_or(QStringView()).toString();
    const QVariant &v = m_storage.values.at(physical(row) * m_columns.size() + column);
    if (!v.isValid())
        return QString();
    // Doubles use the shortest decimal form; integers and strings in an Any column use QVariant's
    // own conversion.
    if (v.typeId() == QMetaType::Double)
        return ShortestDecimal(v.toDouble());
    return v.toString();
}

bool DataTable::textContains(int row, int column, QStringView needle, Qt::CaseSensitivity cs) const
{
    if (!inRange(row, column))
        return false;
    // Number columns keep no text, so the value is turned into text here first.
    if (!keepsText(m_columns[column].type))
        return text(row, column).contains(needle, cs);
    return textAt(physical(row), column).value_or(QStringView()).contains(needle, cs);
}

QString DataTable::text(int row, QStringView columnName) const
{
    return text(row, columnIndex(columnName));
}

QImage DataTable::picture(int row, int column, QSize bound) const
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].type != ColumnType::Picture)
        return QImage();
    const QString path = text(row, column);
    if (path.isEmpty())
        return QImage();
    // The key holds the bound, so one file shown at two sizes is cached twice, for example
    // "48x48|/pics/a.jpg" and "/pics/a.jpg" for full size.
    const QString key = bound.isValid() ? QString::number(bound.width()) + u'x' +
                                              QString::number(bound.height()) + u'|' + path
                                        : path;
    if (const QImage *cached = m_pictures.object(key))
        return *cached;
    QImage image = decodePicture(path, bound);
    if (image.isNull())
        return image;
    // The cost is counted in kilobytes and is never below 1. With a capacity of 32*1024, the cache
    // holds about 32 MiB of bitmaps.
    const qsizetype kilobytes = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    // The cache owns its copy, and drops one larger than itself at once.
    m_pictures.insert(key, new QImage(image), kilobytes);
    return image;
}

void DataTable::setCurrentRow(int row)
{
    // With 10 rows, 15 gives 9 and -3 gives 0.
    m_current = m_rows == 0 ? -1 : std::clamp(row, 0, int(m_rows) - 1);
}

void DataTable::setSortKeys(const QList<SortKey> &keys)
{
    QList<SortKey> valid;
    for (const SortKey &k : keys) {
        if (k.column >= 0 && k.column < m_columns.size())
            valid.append(k);
    }
    // The record is taken before the order changes, so the cursor stays on the same game and not
    // on the same position.
    const qsizetype currentRecord = m_current >= 0 ? physical(m_current) : -1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortKeys = valid;
    m_order.clear();
    if (!valid.isEmpty()) {
        m_order.resize(m_rows);
        for (int i = 0; i < m_rows; ++i)
            m_order[i] = i;
        // The stable sort keeps appended order between rows that are equal on every key.
        // Descending only flips a non-zero result, so under a descending key empty cells come
        // last.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
            for (const SortKey &k : std::as_const(m_sortKeys)) {
                const int c = compareCells(x, y, k);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    if (currentRecord >= 0) {
        // A linear search finds the record's new position. With no keys, position and record are
        // the same.
        const qsizetype at =
            m_order.isEmpty() ? currentRecord : m_order.indexOf(int(currentRecord));
        m_current = int(at);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

DataTable::Builder::Builder(QList<Column> columns) : m_columns(std::move(columns))
{
    // The values list is only used when some column is a number or Any column. A table of only
    // Text and Picture columns never allocates it.
    m_storage.hasValues = std::any_of(m_columns.cbegin(), m_columns.cend(),
                                      [](const Column &c) { return !keepsText(c.type); });
}

void DataTable::Builder::reserveRows(int rows)
{
    // The product is taken in qsizetype, so rows times columns cannot overflow int.
    const qsizetype cells = qsizetype(rows) * m_columns.size();
    m_storage.rowText.reserve(rows);
    m_storage.refs.reserve(cells);
    if (m_storage.hasValues)
        m_storage.values.reserve(cells);
}

namespace {
// Grows a list by a row's worth, by half again when full: a table of
// thousands of rows is not copied again for every row.
template <typename T> void growBy(QList<T> &list, qsizetype count)
{
    const qsizetype needed = list.size() + count;
    if (needed > list.capacity())
        list.reserve(qMax(needed, list.capacity() + list.capacity() / 2));
    list.resize(needed);
}
} // namespace

int DataTable::Builder::appendRow(qsizetype textSize)
{
    // The row list grows by half again, starting from 16, in the same way as growBy.
    if (m_storage.rowText.size() == m_storage.rowText.capacity())
        m_storage.rowText.reserve(qMax<qsizetype>(16, m_storage.rowText.capacity() * 3 / 2));
    m_storage.rowText.append(QString());
    if (textSize > 0)
        m_storage.rowText.last().reserve(textSize);
    growBy(m_storage.refs, m_columns.size());
    if (m_storage.hasValues)
        growBy(m_storage.values, m_columns.size());
    // Returns the new row's index and then counts it.
    return m_rows++;
}

void DataTable::Builder::setText(int row, int column, QStringView text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return;
    const qsizetype at = qsizetype(row) * m_columns.size() + column;
    // Number and Any columns keep the text as a QString value, which compareCells puts after the
    // numbers.
    if (!keepsText(m_columns[column].type)) {
        m_storage.values[at] = text.toString();
        return;
    }
    QString &rowText = m_storage.rowText[row];
    // A row beyond two thousand million characters keeps the rest empty.
    if (rowText.size() + text.size() > std::numeric_limits<qint32>::max())
        return;
    // The cell's ref points at text appended at the end of the row's string. Setting the same cell
    // again appends again and points at the new copy.
    m_storage.refs[at] = {qint32(rowText.size()), qint32(text.size())};
    rowText.append(text);
}

void DataTable::Builder::setCell(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return;
    const qsizetype at = qsizetype(row) * m_columns.size() + column;
    if (!keepsText(m_columns[column].type))
        m_storage.values[at] = value;
    else if (!value.isValid())
        m_storage.refs[at] = TextRef();
    else
        setText(row, column, value.toString());
}

int DataTable::compareCells(qsizetype x, qsizetype y, const SortKey &key) const
{
    if (keepsText(m_columns[key.column].type)) {
        const std::optional<QStringView> a = textAt(x, key.column);
        const std::optional<QStringView> b = textAt(y, key.column);
        if (!a || !b)
            return int(a.has_value()) - int(b.has_value());
        return a->compare(*b, key.caseSensitivity);
    }
    const qsizetype width = m_columns.size();
    const QVariant &a = m_storage.values.at(x * width + key.column);
    const QVariant &b = m_storage.values.at(y * width + key.column);
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (!aText && !bText) {
        // Integer and double cells of one column compare as doubles.
        const double p = a.toDouble();
        const double q = b.toDouble();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    if (aText != bText) // numbers before texts in a mixed column
        return aText ? 1 : -1;
    return a.toString().compare(b.toString(), key.caseSensitivity);
}

void DataTable::assign(Builder &&builder)
{
    beginResetModel();
    m_columns = std::move(builder.m_columns);
    m_storage = std::move(builder.m_storage);
    // The builder is left empty, not holding moved-from storage, so a later use of it starts from
    // zero rows.
    builder.m_storage = Storage();
    m_rows = builder.m_rows;
    builder.m_rows = 0;
    m_order.clear();
    m_sortKeys.clear();
    // The cursor goes to the first row, or to -1 when the load brought none.
    m_current = m_rows > 0 ? 0 : -1;
    m_active = true;
    m_pictures.clear();
    endResetModel();
}

int DataTable::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for children, and this flat table has none.
    return parent.isValid() ? 0 : int(m_rows);
}

int DataTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    const bool isPicture =
        col >= 0 && col < m_columns.size() && m_columns[col].type == ColumnType::Picture;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A picture column gives no display text, so a view shows only its decoration.
        return isPicture ? QVariant() : value(row, col);
    case Qt::DecorationRole:
        if (isPicture) {
            const QImage image = picture(row, col, m_decorationSize);
            return image.isNull() ? QVariant() : QVariant(image);
        }
        return QVariant();
    case Qt::ToolTipRole:
        return isPicture ? QVariant(text(row, col)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant DataTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].name)
                                                          : QVariant();
    // Vertical headers number the rows from 1 in the current order.
    return section + 1;
}

} // namespace tabulon
