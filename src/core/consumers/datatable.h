#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tabulon {

// An in-memory table with typed columns: the games, prices and spreadsheet
// tables of TDM. Columns are defined once per load; rows are appended while
// the table is built and then read. A table is a Qt model, so the windows
// show it in a QTableView as it is, and the report, the exports and the tests
// read it through the same calls.
//
// Rows are addressed in the table's current order: the order they were
// appended in, until setSortKeys() sets another. The current row is the
// cursor the report walks and GetGameID reads.
class DataTable : public QAbstractTableModel
{
    Q_OBJECT

    struct TextRef
    {
        qint32 start = 0;
        qint32 length = -1; // -1: an empty cell
    };
    struct Storage
    {
        QList<QString> rowText; // a record's text cells, one after the other
        QList<TextRef> refs;    // record after record, a place for every column
        QList<QVariant> values; // the same, only when some column holds numbers
        bool hasValues = false;
    };

public:
    enum class ColumnType {
        Text,    // a QString of any length
        Picture, // the path of a picture file, decoded on demand (picture())
        Integer, // a qint64
        Float,   // a double
        Any,     // a double or a QString, cell by cell
    };
    struct Column
    {
        QString name;
        ColumnType type = ColumnType::Text;
    };
    // One key of a sort order. Text compares ignoring case (CaseInsensitive)
    // or ordinally by UTF-16 code unit (CaseSensitive); numbers compare as
    // numbers; an empty cell sorts before every value.
    struct SortKey
    {
        int column = 0;
        bool descending = false;
        Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
    };

    explicit DataTable(QObject *parent = nullptr);

    // --- structure ----------------------------------------------------------------
    // Empties the table: no columns, no rows, inactive.
    void clear();
    bool isActive() const { return m_active; }
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int index) const { return m_columns.at(index); }
    QStringList columnNames() const;
    // The first column of that name, -1 when there is none.
    int columnIndex(QStringView name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // --- reading ---------------------------------------------------------------------
    int rowCount() const { return int(m_rows); }
    // The typed value: QString, qint64 or double; an invalid QVariant for an
    // empty cell of a number column.
    QVariant value(int row, int column) const;
    // The value as text: a number in its shortest form with "." as mark, a
    // picture column its file path; empty for an empty cell, a row or column
    // out of range, or an unknown column name.
    QString text(int row, int column) const;
    QString text(int row, QStringView columnName) const;
    // Whether the cell's text holds the needle, without a copy of the text.
    bool textContains(int row, int column, QStringView needle,
                      Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // The picture of a Picture cell, decoded from its file on first use and
    // kept in a small cache; bounded, it is scaled down to fit the bound
    // with its aspect ratio kept. A null image for an empty cell or a file
    // that cannot be decoded.
    QImage picture(int row, int column, QSize bound = QSize()) const;

    int currentRow() const { return m_current; }
    // Clamped to the rows; -1 when there are none.
    void setCurrentRow(int row);

    // Sorts the rows, stably, by the keys; an empty list restores the order
    // the rows were appended in. Keys naming no column are ignored. The
    // current row follows its record.
    void setSortKeys(const QList<SortKey> &keys);
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }

    // --- building --------------------------------------------------------------------
    // A table is built in a Builder and put in place at once, so a view never
    // sees it half-built: while a load processes events, the old contents
    // stay on show.
    class Builder
    {
    public:
        explicit Builder(QList<Column> columns);
        int columnCount() const { return int(m_columns.size()); }
        // Room for that many rows, when known beforehand.
        void reserveRows(int rows);
        // Appends an empty row (every cell empty) and returns its index;
        // textSize: about how many characters its text cells will hold.
        int appendRow(qsizetype textSize = 0);
        // A Text or Picture column keeps the value as text (an invalid
        // QVariant leaves the cell empty); the others keep it as it is.
        void setCell(int row, int column, const QVariant &value);
        void setText(int row, int column, QStringView text);
        int rowCount() const { return m_rows; }

    private:
        friend class DataTable;
        QList<Column> m_columns;
        Storage m_storage;
        int m_rows = 0;
    };
    // Replaces the contents with the builder's; the table becomes active, the
    // current row is the first, the order is the order the rows were appended
    // in, and the picture cache is emptied.
    void assign(Builder &&builder);

    // --- the model, for views ------------------------------------------------------------
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent) const override;
    // DisplayRole and EditRole give the value (a picture column shows no
    // text); DecorationRole gives a Picture cell's picture scaled to the
    // decoration size set below; ToolTipRole a picture's file path.
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setDecorationSize(QSize size) { m_decorationSize = size; }

private:
    qsizetype physical(int row) const { return m_order.isEmpty() ? row : m_order.at(row); }
    bool inRange(int row, int column) const
    {
        return row >= 0 && row < m_rows && column >= 0 && column < m_columns.size();
    }
    // Text and Picture columns keep their characters in one string per row,
    // not one per cell: a table of thousands of games is then a few
    // allocations per game instead of one per value, and loads several
    // times faster. Number columns keep a QVariant per cell.
    static bool keepsText(ColumnType type)
    {
        return type == ColumnType::Text || type == ColumnType::Picture;
    }
    // A text cell of a record (a row in the order appended); nothing when empty.
    std::optional<QStringView> textAt(qsizetype record, int column) const;
    int compareCells(qsizetype x, qsizetype y, const SortKey &key) const;

    QList<Column> m_columns;
    Storage m_storage;
    qsizetype m_rows = 0;
    QList<int> m_order; // current order -> appended order; empty: as appended
    QList<SortKey> m_sortKeys;
    int m_current = -1;
    bool m_active = false;
    QSize m_decorationSize{48, 48};
    // Decoded pictures by path and bound, cost in kilobytes: a table of
    // thousands of games never holds thousands of bitmaps.
    mutable QCache<QString, QImage> m_pictures{32 * 1024};
};

} // namespace tabulon
