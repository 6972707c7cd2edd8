/*
 * Adapts QString to the delimited-text reader and writer: each function converts its input to
 * UTF-8 std::string, lets text/delimited.h split or quote it with a tab as separator, and converts
 * the result back.
 */
#include "grid/tabtext.h"

#include "text/delimited.h"

namespace ofx::grid {

QList<QStringList> parseTabText(const QString& text)
{
    // A quote that never closes takes the rest of the text into its cell, as a spreadsheet would.
    const QByteArray utf8 = text.toUtf8();
    // The reader gets UTF-8 bytes, so its cells come back in UTF-8, which fromStdString expects.
    const text::DelimitedText read = text::readDelimited(std::string_view(utf8.constData(), utf8.size()), '\t');
    QList<QStringList> rows;
    rows.reserve(qsizetype(read.rows.size()));
    for (const text::DelimitedRow& row : read.rows) {
        QStringList cells;
        cells.reserve(qsizetype(row.cells.size()));
        for (const std::string& cell : row.cells)
            cells << QString::fromStdString(cell);
        rows << cells;
    }
    return rows;
}

QString tabTextCell(const QString& cell)
{
    std::string out;
    text::appendDelimitedCell(out, cell.toStdString(), '\t');
    return QString::fromStdString(out);
}

QString tabText(const QList<QStringList>& rows)
{
    std::string out;
    std::vector<std::string> cells;
    for (const QStringList& row : rows) {
        cells.clear();
        for (const QString& cell : row)
            cells.push_back(cell.toStdString());
        // Every row, the last one included, ends with "\n" appended to the one growing string.
        text::appendDelimitedRow(out, cells, '\t', "\n");
    }
    return QString::fromStdString(out);
}

}  // namespace ofx::grid
