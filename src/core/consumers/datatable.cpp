#include "consumers/datatable.h"

#include "common/textutil.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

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
    if (bound.isValid()) {
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
            reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (!image.isNull() && bound.isValid() &&
        (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

DataTable::DataTable(QObject *parent) : QAbstractTableModel(parent) {}

void DataTable::clear()
{
    beginResetModel();
    m_columns.clear();
    m_cells.clear();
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

const QVariant *DataTable::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return nullptr;
    return &m_cells.at(physical(row) * m_columns.size() + column);
}

QVariant DataTable::value(int row, int column) const
{
    const QVariant *v = cell(row, column);
    return v ? *v : QVariant();
}

QString DataTable::text(int row, int column) const
{
    const QVariant *v = cell(row, column);
    if (!v || !v->isValid())
        return QString();
    switch (v->typeId()) {
    case QMetaType::QString:
        return v->toString();
    case QMetaType::Double:
        return ShortestDecimal(v->toDouble());
    default:
        return v->toString();
    }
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
    const QString key = bound.isValid() ? QString::number(bound.width()) + u'x' +
                                              QString::number(bound.height()) + u'|' + path
                                        : path;
    if (const QImage *cached = m_pictures.object(key))
        return *cached;
    QImage image = decodePicture(path, bound);
    if (image.isNull())
        return image;
    const qsizetype kilobytes = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    // The cache owns its copy, and drops one larger than itself at once.
    m_pictures.insert(key, new QImage(image), kilobytes);
    return image;
}

void DataTable::setCurrentRow(int row)
{
    m_current = m_rows == 0 ? -1 : std::clamp(row, 0, int(m_rows) - 1);
}

void DataTable::setSortKeys(const QList<SortKey> &keys)
{
    QList<SortKey> valid;
    for (const SortKey &k : keys) {
        if (k.column >= 0 && k.column < m_columns.size())
            valid.append(k);
    }
    const qsizetype currentRecord = m_current >= 0 ? physical(m_current) : -1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortKeys = valid;
    m_order.clear();
    if (!valid.isEmpty()) {
        m_order.resize(m_rows);
        for (int i = 0; i < m_rows; ++i)
            m_order[i] = i;
        const qsizetype width = m_columns.size();
        auto compareCells = [&](const QVariant &a, const QVariant &b, const SortKey &k) {
            if (!a.isValid() || !b.isValid())
                return int(a.isValid()) - int(b.isValid());
            const bool aText = a.typeId() == QMetaType::QString;
            const bool bText = b.typeId() == QMetaType::QString;
            if (!aText && !bText) {
                const double x = a.toDouble();
                const double y = b.toDouble();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            if (aText != bText) // numbers before texts in a mixed column
                return aText ? 1 : -1;
            return a.toString().compare(b.toString(), k.caseSensitivity);
        };
        std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
            for (const SortKey &k : std::as_const(m_sortKeys)) {
                const int c = compareCells(m_cells.at(x * width + k.column),
                                           m_cells.at(y * width + k.column), k);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    if (currentRecord >= 0) {
        const qsizetype at =
            m_order.isEmpty() ? currentRecord : m_order.indexOf(int(currentRecord));
        m_current = int(at);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

DataTable::Builder::Builder(QList<Column> columns) : m_columns(std::move(columns)) {}

void DataTable::Builder::reserveRows(int rows)
{
    m_cells.reserve(qsizetype(rows) * m_columns.size());
}

int DataTable::Builder::appendRow()
{
    const qsizetype needed = m_cells.size() + m_columns.size();
    // Grown by half again each time: a table of thousands of rows is not
    // copied again for every row.
    if (needed > m_cells.capacity())
        m_cells.reserve(qMax(needed, m_cells.capacity() + m_cells.capacity() / 2));
    m_cells.resize(needed);
    return m_rows++;
}

void DataTable::Builder::setCell(int row, int column, QVariant value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return;
    m_cells[row * m_columns.size() + column] = std::move(value);
}

void DataTable::assign(Builder &&builder)
{
    beginResetModel();
    m_columns = std::move(builder.m_columns);
    m_cells = std::move(builder.m_cells);
    m_rows = builder.m_rows;
    builder.m_rows = 0;
    m_order.clear();
    m_sortKeys.clear();
    m_current = m_rows > 0 ? 0 : -1;
    m_active = true;
    m_pictures.clear();
    endResetModel();
}

int DataTable::rowCount(const QModelIndex &parent) const
{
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
    return section + 1;
}

} // namespace tabulon
