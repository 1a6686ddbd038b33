/*
 * Reads print templates into the TDM's report definition and supplies the text helpers used while
 * printing. RunReportTemplate splits each line with SplitTemplateLine, chooses the command by name
 * and exact item count and calls the matching Report_* operation of TDM, passing the latest FILTER
 * condition to every element added after it. The element operations check colours through
 * TemplateColor before storing anything, keep each box and raise detailHeight to the lowest bottom
 * seen. While printing, Report_Visible evaluates an element's condition, Report_LabelText fills
 * field references from the current games-table row, and ReportPageText fills page placeholders.
 */
#include "consumers/report.h"

#include "common/textutil.h"
#include "consumers/filterexpr.h"
#include "consumers/tdm.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Only ASCII hex digits count; other Unicode digits are rejected.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// "#RRGGBB", the first character not examined; anything else is an error
// that abandons the print (a colour silently turned black would hide a typo).
std::optional<QColor> TemplateColor(const QString &text, QString *error)
{
    // Needs at least seven characters with 1 to 6 hexadecimal; "#FF8000" gives (255, 128, 0), and
    // characters after the seventh are ignored.
    bool valid = text.size() >= 7;
    for (int i = 1; valid && i < 7; ++i)
        valid = isHexDigit(text.at(i));
    if (!valid) {
        if (error)
            *error = u"Invalid colour <"_s + text + u'>';
        return std::nullopt;
    }
    return QColor(text.mid(1, 2).toInt(nullptr, 16), text.mid(3, 2).toInt(nullptr, 16),
                  text.mid(5, 2).toInt(nullptr, 16));
}

// A data text's content is one column reference and nothing else.
bool isFieldReference(const QString &content)
{
    // "[name]" is a data text; "[a] and [b]" has two brackets of each kind and becomes a label
    // with substitutions.
    return content.startsWith(u'[') && content.endsWith(u']') && content.count(u'[') == 1 &&
           content.count(u']') == 1;
}

ReportShapeKind shapeKind(const QString &word)
{
    // Compared in upper case, so any case works; an unknown word draws a plain rectangle.
    const QString upper = word.toUpper();
    if (upper == "SQUARE"_L1)
        return ReportShapeKind::Square;
    if (upper == "ROUNDRECT"_L1)
        return ReportShapeKind::RoundRect;
    if (upper == "ROUNDSQUARE"_L1)
        return ReportShapeKind::RoundSquare;
    if (upper == "ELLIPSE"_L1)
        return ReportShapeKind::Ellipse;
    if (upper == "CIRCLE"_L1)
        return ReportShapeKind::Circle;
    return ReportShapeKind::Rectangle;
}

QRectF boxOf(float x, float y, float w, float h)
{
    return QRectF(double(x), double(y), double(w), double(h));
}

} // namespace

QString ReportPageText(const QString &text, int page, int pageCount)
{
    // Without a brace no placeholder can be present, so the text is returned untouched.
    if (!text.contains(u'{'))
        return text;
    QString result = text;
    result.replace(u"{p}"_s, QString::number(page), Qt::CaseInsensitive);
    result.replace(u"{n}"_s, QString::number(pageCount), Qt::CaseInsensitive);
    const QLocale locale;
    // Checked first so the date is only formatted when it is used.
    if (result.contains(u"{d}"_s, Qt::CaseInsensitive))
        result.replace(u"{d}"_s, locale.toString(QDate::currentDate(), QLocale::ShortFormat),
                       Qt::CaseInsensitive);
    if (result.contains(u"{t}"_s, Qt::CaseInsensitive))
        result.replace(u"{t}"_s, locale.toString(QTime::currentTime(), QLocale::LongFormat),
                       Qt::CaseInsensitive);
    return result;
}

QStringList SplitTemplateLine(QStringView line)
{
    QStringList items;
    QString item;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        item.clear();
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    // A doubled quote inside a quoted item stands for one quote and does not close
                    // the item.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i++];
            }
        }
        // Up to the next comma (after a closing quote: what follows it).
        const qsizetype comma = line.indexOf(u',', i);
        const qsizetype end = comma < 0 ? n : comma;
        // Text after a closing quote is appended: "\"a\"b,c" gives the items "ab" and "c".
        item += line.mid(i, end - i);
        items.append(item);
        // Even an empty line yields one empty item, so callers can always read the first item.
        if (comma < 0)
            break;
        i = comma + 1;
    }
    return items;
}

std::optional<double> TemplateNumber(QStringView text)
{
    // Uses the filter expressions' number rule with the current locale's decimal point.
    return FilterNumber(text, QLocale().decimalPoint());
}

// --- the operations on TDM ---------------------------------------------------

void TDM::Report_Init(bool bPDF, const QString &sFilename)
{
    // Element lists and page geometry are not reset here; the page is kept between prints and the
    // elements are cleared by the *Clear operations.
    Report.pdf = bPDF;
    Report.pdfFile = sFilename;
    Report.detailHeight = 0;
    Report.header = ReportBandTexts();
    Report.footer = ReportBandTexts();
}

bool TDM::Report_setSort(const QString &sPara, QString *error)
{
    // Compiled once and reused for every call.
    static const QRegularExpression blanks(u"\\s+"_s);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QList<DataTable::SortKey> keys;
    if (!sPara.trimmed().isEmpty()) {
        const QStringList parts = sPara.split(QRegularExpression(u"[;,]"_s));
        for (const QString &part : parts) {
            const QStringList words = part.trimmed().split(blanks, Qt::SkipEmptyParts);
            // An empty part fails too: "name;" splits into "name" and an empty part, which has no
            // words.
            if (words.isEmpty() || words.size() > 3)
                return fail(u"Invalid IndexFieldNames format!"_s);
            DataTable::SortKey key;
            bool direction = false;
            bool caseRule = false;
            for (qsizetype w = 1; w < words.size(); ++w) {
                const QString word = words.at(w).toUpper();
                // Direction and case rule may each appear once, in either order; "name DESC ASC"
                // fails.
                if (!direction && (word == "ASC"_L1 || word == "DESC"_L1)) {
                    key.descending = word == "DESC"_L1;
                    direction = true;
                } else if (!caseRule && (word == "CIS"_L1 || word == "CS"_L1 || word == "BIN"_L1)) {
                    // BIN and CS both give case-sensitive comparison.
                    key.caseSensitivity =
                        word == "CIS"_L1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
                    caseRule = true;
                } else {
                    return fail(u"Invalid IndexFieldNames format!"_s);
                }
            }
            key.column = tbGames.columnIndex(words.first());
            if (key.column < 0)
                return fail(u"Field '"_s + words.first() + u"' not found"_s);
            keys.append(key);
        }
    }
    // Reached only when every part is valid, so a failure leaves the previous sort order; an empty
    // text clears the sort.
    tbGames.setSortKeys(keys);
    return true;
}

void TDM::Report_setHeaders(const QString &sParaL, const QString &sParaC, const QString &sParaR)
{
    Report.header = {sParaL, sParaC, sParaR};
}

void TDM::Report_setFooters(const QString &sParaL, const QString &sParaC, const QString &sParaR)
{
    Report.footer = {sParaL, sParaC, sParaR};
}

void TDM::Report_setPage(float w, float h, float ml, float mr, float mt, float mb,
                         const QString &sOri)
{
    ReportPage &page = Report.page;
    // Any word other than LANDSCAPE, in any case, gives portrait.
    page.orientation = sOri.compare(u"LANDSCAPE"_s, Qt::CaseInsensitive) == 0
                           ? QPageLayout::Landscape
                           : QPageLayout::Portrait;
    page.width = double(w);
    page.height = double(h);
    page.marginLeft = double(ml);
    page.marginRight = double(mr);
    page.marginTop = double(mt);
    page.marginBottom = double(mb);
}

bool TDM::Report_textAdd(float x, float y, float w, float h, const QString &sField,
                         const QString &sFont, const QString &sFontCol, const QString &sBackCol,
                         const QString &sFilter, int iFontSize, QString *error)
{
    // Both colours are checked before anything is stored, so a failed call adds no element.
    const std::optional<QColor> fontColor = TemplateColor(sFontCol, error);
    if (!fontColor)
        return false;
    const std::optional<QColor> backColor = TemplateColor(sBackCol, error);
    if (!backColor)
        return false;
    ReportText text;
    text.box = boxOf(x, y, w, h);
    text.obj.Str1 = sFilter;
    text.fontName = sFont;
    text.fontSize = iFontSize;
    text.fontColor = *fontColor;
    text.backColor = *backColor;
    // A lone reference prints a column; any other text is a label, and Str2 is set only when it
    // holds brackets, so Report_LabelText substitutes per game.
    if (isFieldReference(sField)) {
        text.field = sField.mid(1, sField.size() - 2);
        Report.lsText.append(text);
    } else {
        text.text = sField;
        if (sField.contains(u'[') && sField.contains(u']'))
            text.obj.Str2 = sField;
        Report.lsLabel.append(text);
    }
    // The detail band grows to the lowest bottom edge of any element.
    Report.detailHeight = qMax(Report.detailHeight, text.box.bottom());
    return true;
}

bool TDM::Report_shapeAdd(float x, float y, float w, float h, const QString &sKind,
                          const QString &sBorderCol, const QString &sInnerCol,
                          const QString &sFilter, int iWidth, QString *error)
{
    const std::optional<QColor> border = TemplateColor(sBorderCol, error);
    if (!border)
        return false;
    ReportShape shape;
    // An empty inner colour means no fill; any other value must be a valid colour or the call
    // fails.
    if (!sInnerCol.isEmpty()) {
        shape.fillColor = TemplateColor(sInnerCol, error);
        if (!shape.fillColor)
            return false;
    }
    shape.box = boxOf(x, y, w, h);
    shape.obj.Str1 = sFilter;
    shape.kind = shapeKind(sKind);
    shape.borderColor = *border;
    shape.borderWidth = iWidth;
    Report.lsShape.append(shape);
    Report.detailHeight = qMax(Report.detailHeight, shape.box.bottom());
    return true;
}

void TDM::Report_imageAdd(float x, float y, float w, float h, const QString &sField,
                          const QString &sFilter)
{
    // An image whose field is not bracketed is skipped without an error.
    if (!sField.startsWith(u'[') || !sField.endsWith(u']') || sField.size() < 2)
        return;
    ReportImage image;
    image.box = boxOf(x, y, w, h);
    image.obj.Str1 = sFilter;
    image.field = sField.mid(1, sField.size() - 2);
    Report.lsImage.append(image);
    Report.detailHeight = qMax(Report.detailHeight, image.box.bottom());
}

void TDM::Report_textClear()
{
    Report.lsText.clear();
    Report.lsLabel.clear();
}

void TDM::Report_shapeClear()
{
    Report.lsShape.clear();
}

void TDM::Report_imageClear()
{
    Report.lsImage.clear();
}

bool TDM::Report_Visible(const TObjectStringMulti &obj) const
{
    // An empty condition always prints; otherwise Report_Condition decides.
    return obj.Str1.isEmpty() || Report_Condition(obj.Str1);
}

QString TDM::Report_LabelText(const ReportText &label) const
{
    if (label.obj.Str2.isEmpty())
        return label.text;
    // References are filled from the games table's current row; a failed substitution prints an
    // empty text.
    const int row = tbGames.currentRow();
    return SubstituteFieldReferences(
               label.obj.Str2, [&](QStringView name) { return tbGames.text(row, name); }, false)
        .value_or(QString());
}

// --- the template ------------------------------------------------------------

TemplateRun RunReportTemplate(TDM &dm, const QStringList &lines)
{
    TemplateRun run;
    QString condition; // FILTER's, for every element line after it
    const auto failed = [&](const QString &error) {
        run.ok = false;
        run.error = error;
        return run;
    };
    for (const QString &line : lines) {
        const QStringList items = SplitTemplateLine(line);
        // SplitTemplateLine always returns at least one item, so first() is safe even for a blank
        // line.
        const QString command = items.first().toUpper();
        const qsizetype count = items.size();
        // Positions, sizes and margins; any that does not parse skips the line.
        QList<float> numbers;
        // Items are parsed with TemplateNumber; the first that fails returns false and the whole
        // line is skipped.
        const auto readNumbers = [&](std::initializer_list<int> positions) {
            numbers.clear();
            for (int position : positions) {
                const std::optional<double> number = TemplateNumber(items.at(position));
                if (!number)
                    return false;
                numbers.append(float(*number));
            }
            return true;
        };
        const auto readInteger = [&](int position, int *value) {
            const std::optional<int> number = ParseInteger(items.at(position));
            if (number)
                *value = *number;
            return number.has_value();
        };
        QString error;
        // Each command needs its exact item count; TEXT, for example, needs 10: command, x, y, w,
        // h, field, font, font colour, back colour, size.
        if (command == "SORT"_L1 && count == 2) {
            if (!dm.Report_setSort(items.at(1), &error))
                return failed(error);
        } else if (command == "HEADER"_L1 && count == 4) {
            dm.Report_setHeaders(items.at(1), items.at(2), items.at(3));
        } else if (command == "FOOTER"_L1 && count == 4) {
            dm.Report_setFooters(items.at(1), items.at(2), items.at(3));
        } else if (command == "PAGE"_L1 && count == 8) {
            // The orientation is item 3, between the height and the margins, so it is passed
            // separately.
            if (readNumbers({1, 2, 4, 5, 6, 7}))
                dm.Report_setPage(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                  numbers[5], items.at(3));
        } else if (command == "TEXT"_L1 && count == 10) {
            int size = 0;
            // Unparsable numbers skip the line silently; only a failure of Report_textAdd stops
            // the template.
            if (readNumbers({1, 2, 3, 4}) && readInteger(9, &size) &&
                !dm.Report_textAdd(numbers[0], numbers[1], numbers[2], numbers[3], items.at(5),
                                   items.at(6), items.at(7), items.at(8), condition, size, &error))
                return failed(error);
        } else if (command == "SHAPE"_L1 && count == 9) {
            int width = 0;
            if (readNumbers({1, 2, 3, 4}) && readInteger(8, &width) &&
                !dm.Report_shapeAdd(numbers[0], numbers[1], numbers[2], numbers[3], items.at(5),
                                    items.at(6), items.at(7), condition, width, &error))
                return failed(error);
        } else if (command == "IMAGE"_L1 && count == 6) {
            if (readNumbers({1, 2, 3, 4}))
                dm.Report_imageAdd(numbers[0], numbers[1], numbers[2], numbers[3], items.at(5),
                                   condition);
        } else if (command == "FILTER"_L1 && count >= 2) {
            // Replaces the condition for all later elements; "FILTER," with an empty item removes
            // it.
            condition = items.at(1);
        }
    }
    // Reaching the end means no line failed, so ok stays true.
    return run;
}

} // namespace tabulon
