#include "common/spreadsheet.h"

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
        for (qsizetype c = 0; c < fieldNames.size() && ok; ++c)
            ok = worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(fieldNames[c]).constData(),
                                        nullptr) == LXW_NO_ERROR;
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
                } else {
                    err = worksheet_write_string(sheet, rowIndex, lxw_col_t(c),
                                                 cellText(value).constData(), nullptr);
                }
                ok = err == LXW_NO_ERROR;
            }
            run.setProgress(int(r + 1), int(rows.size()));
            run.processEvents();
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
