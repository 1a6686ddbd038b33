#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtDebug>

namespace tabulon::test {

// The standard output of a poppler tool (pdftotext, pdftoppm) run on a PDF.
inline QByteArray runPoppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning() << tool << "failed:" << process.readAllStandardError();
    return process.readAllStandardOutput();
}

// The text of each page of a PDF (pdftotext ends every page with a form feed).
inline QStringList PdfPages(const QString &pdf)
{
    QStringList pages =
        QString::fromUtf8(runPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}))
            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace tabulon::test
