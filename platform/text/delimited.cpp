/*
 * Splits delimited text into rows of cells in one forward pass, and writes cells and rows back in
 * the form that pass reads. readDelimited carries the current row, cell and two flags across its
 * loop. Each step either reads a quoted section, ends a cell at a separator, ends a row at a line
 * break, or takes a run of plain bytes. The writers quote only cells that need it.
 */
#include "text/delimited.h"

namespace ofx::text {

DelimitedText readDelimited(std::string_view t, char separator)
{
    DelimitedText out;
    long line = 1;
    // The row is stamped with the line it starts on, before any line breaks inside a quoted cell
    // advance the line count.
    DelimitedRow row{line, {}};
    std::string cell;
    bool cellStart = true;   // nothing of the current cell read yet
    bool rowContent = false; // the current row has a character or a separator
    const std::size_t n = t.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = t[i];
        // Only a quote at a cell's start opens quoting, and a quote later in a cell falls to the
        // plain branch. After the closing quote, cellStart stays false, so with separator ';' the
        // text "a"b;c reads the first cell as ab.
        if (cellStart && c == '"') {
            const long opened = line;
            bool closed = false;
            for (++i; i < n; ++i) {
                if (t[i] == '"') {
                    // A doubled quote adds one quote character, and the scan skips both.
                    if (i + 1 < n && t[i + 1] == '"') {
                        cell += '"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                // A line break inside the cell: CR LF counts once, at its LF.
                if (t[i] == '\n' || (t[i] == '\r' && !(i + 1 < n && t[i + 1] == '\n')))
                    ++line;
                cell += t[i];
            }
            // The inner loop ran to the end of the text, so the cell holds everything after the
            // opening quote.
            if (!closed)
                out.unclosedQuoteLine = opened;
            cellStart = false;
            rowContent = true;
        } else if (c == separator) {
            row.cells.push_back(std::move(cell));
            cell.clear();
            cellStart = true;
            rowContent = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            row.cells.push_back(std::move(cell));
            cell.clear();
            out.rows.push_back(std::move(row));
            // CR LF is consumed as one line break, and a lone CR or LF as one.
            i += c == '\r' && i + 1 < n && t[i + 1] == '\n' ? 2 : 1;
            ++line;
            row = DelimitedRow{line, {}};
            cellStart = true;
            rowContent = false;
        } else {
            // Up to the next separator, quote or line break at once.
            std::size_t end = i + 1;
            while (end < n && t[end] != separator && t[end] != '\r' && t[end] != '\n')
                ++end;
            cell.append(t.substr(i, end - i));
            cellStart = false;
            rowContent = true;
            i = end;
        }
    }
    // A text ending in a line break leaves rowContent false, so "a\n" gives one row, not a second
    // empty one. An empty text gives no rows at all.
    if (rowContent) {  // the last row without a line break after it
        row.cells.push_back(std::move(cell));
        out.rows.push_back(std::move(row));
    }
    return out;
}

void appendDelimitedCell(std::string& out, std::string_view cell, char separator)
{
    const char special[] = {separator, '"', '\r', '\n'};
    // sizeof special is 4, because the array has no terminating zero.
    if (cell.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += cell;
        return;
    }
    // With separator ';', the cell a"b is written as "a""b".
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendDelimitedRow(std::string& out, const std::vector<std::string>& cells, char separator,
                        std::string_view lineEnd)
{
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0)
            out += separator;
        appendDelimitedCell(out, cells[k], separator);
    }
    out += lineEnd;
}

}  // namespace ofx::text
