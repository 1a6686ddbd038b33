#include "common/spreadsheet.h"

#include "common/leftovers.h"
#include "common/runcontrol.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tabulon {

namespace {
// The most characters a cell can hold; longer texts are cut there rather than
// lost, without splitting a surrogate pair.
constexpr qsizetype kMaxCellText = 32767;
// Column widths in characters: wide enough for the longest value, within
// bounds that keep a column of long descriptions from filling the screen.
constexpr double kMinWidth = 4;
constexpr double kMaxWidth = 60;

// The characters a number cell shows in its format.
qsizetype shownLength(double v)
{
    return std::floor(v) == v ? QString::number(v, 'f', 0).size()
                              : QString::number(v, 'f', 2).size();
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

// The characters of the longest line of UTF-8 text: what a cell shows.
qsizetype longestLine(const QByteArray &utf8)
{
    qsizetype longest = 0;
    qsizetype current = 0;
    for (const char ch : utf8) {
        if (ch == '\n') {
            current = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            longest = std::max(longest, ++current);
        }
    }
    return longest;
}

QByteArray cellText(const QVariant &value)
{
    QString text = value.toString();
    if (text.size() > kMaxCellText) {
        qsizetype cut = kMaxCellText;
        if (text[cut - 1].isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text.toUtf8();
}

bool writeWorkbook(RunControl &run, const QStringList &fieldNames, const QList<QVariantList> &rows,
                   const QString &path, const QString &sheetName)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    bool ok = true;
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    lxw_format *whole = workbook_add_format(book);
    lxw_format *fraction = workbook_add_format(book);
    if (!sheet || !whole || !fraction) {
        ok = false;
    } else {
        format_set_num_format(whole, "0");
        format_set_num_format(fraction, "0.00");
        QList<qsizetype> widths(fieldNames.size(), 0);
        const auto widen = [&widths](qsizetype column, qsizetype length) {
            if (column >= widths.size())
                widths.resize(column + 1, 0);
            widths[column] = std::max(widths[column], length);
        };
        for (qsizetype c = 0; c < fieldNames.size() && ok; ++c) {
            ok = worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(fieldNames[c]).constData(),
                                        nullptr) == LXW_NO_ERROR;
            widen(c, fieldNames[c].size());
        }
        for (qsizetype r = 0; r < rows.size() && ok; ++r) {
            const QVariantList &row = rows[r];
            const auto rowIndex = lxw_row_t(r + 1);
            for (qsizetype c = 0; c < row.size() && ok; ++c) {
                const QVariant &value = row[c];
                lxw_error err;
                if (isNumber(value)) {
                    const double v = value.toDouble();
                    err = worksheet_write_number(sheet, rowIndex, lxw_col_t(c), v,
                                                 std::floor(v) == v ? whole : fraction);
                    widen(c, shownLength(v));
                } else {
                    const QByteArray text = cellText(value);
                    err = worksheet_write_string(sheet, rowIndex, lxw_col_t(c), text.constData(),
                                                 nullptr);
                    widen(c, longestLine(text));
                }
                ok = err == LXW_NO_ERROR;
            }
            run.setProgress(int(r + 1), int(rows.size()));
            run.processEvents();
        }
        for (qsizetype c = 0; c < widths.size() && ok; ++c) {
            const double width = std::clamp(double(widths[c]) + 1, kMinWidth, kMaxWidth);
            ok = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr) ==
                 LXW_NO_ERROR;
        }
    }
    // Closing also frees the workbook, so it happens even after a failure.
    const lxw_error closed = workbook_close(book);
    return ok && closed == LXW_NO_ERROR;
}
} // namespace

bool WriteSpreadsheet(RunControl &run, const QStringList &fieldNames,
                      const QList<QVariantList> &rows, const QString &fileName,
                      const QString &sheetName)
{
    // A sheet has a fixed number of rows and columns; a table that does not
    // fit is refused instead of being cut short silently.
    qsizetype widest = fieldNames.size();
    for (const QVariantList &row : rows)
        widest = std::max(widest, row.size());
    if (rows.size() + 1 > LXW_ROW_MAX || widest > LXW_COL_MAX)
        return false;

    // Written beside the target and renamed into place, so that a failure
    // never leaves a partial file under the target's name.
    QString tempPath;
    // Writing a workbook takes seconds: one older than an hour was left by
    // a killed run.
    RemoveStaleSiblings(fileName, 3600);
    {
        QTemporaryFile reserve(fileName + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        tempPath = reserve.fileName();
    }
    if (!writeWorkbook(run, fieldNames, rows, tempPath, sheetName)) {
        QFile::remove(tempPath);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(tempPath).toStdString(),
                            QFile::encodeName(fileName).toStdString(), error);
    if (error) {
        QFile::remove(tempPath);
        return false;
    }
    return QFileInfo::exists(fileName);
}

} // namespace tabulon
