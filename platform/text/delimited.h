#pragma once
// Delimited text as spreadsheets write it (CSV with ";" or ",", tab-separated blocks on the
// clipboard): cells between separators, one line per row, RFC 4180 quoting. Standard C++ only.
//
// Reading: a line ends at CR LF, LF or a lone CR; a line break after the last row adds no row; an
// empty text has no rows, a lone line break one row of one empty cell. A cell that starts with a
// quote is read up to its closing quote ("" inside stands for one quote; separators and line
// breaks inside are the cell's); what follows the closing quote up to the next separator or line
// break is kept as it stands, and so is a quote anywhere else in a cell. Cells keep their blanks.
//
// Writing: a cell that holds the separator, a quote, CR or LF goes between quotes, its quotes
// doubled; whatever the reader reads, written back, reads as the same cells on the same lines.
#include <string>
#include <string_view>
#include <vector>

namespace ofx::text {

struct DelimitedRow {
    long line = 0;  // 1-based: the line of the text the row starts on
    std::vector<std::string> cells;
};

struct DelimitedText {
    std::vector<DelimitedRow> rows;
    // The line where a quoted cell opens that no quote closes (0: none). The cell then runs to the
    // end of the text, and is the last one read.
    long unclosedQuoteLine = 0;
};

// Reads text split at separator (not a quote, CR or LF). The bytes are taken as they are: a
// multi-byte character never holds a separator, a quote or a line break in UTF-8 or CP1252.
DelimitedText readDelimited(std::string_view text, char separator);

// One cell as it goes into the text (appended to out): quoted when it holds the separator, a
// quote, CR or LF.
void appendDelimitedCell(std::string& out, std::string_view cell, char separator);

// A row: its cells joined by the separator, then lineEnd.
void appendDelimitedRow(std::string& out, const std::vector<std::string>& cells, char separator,
                        std::string_view lineEnd);

}  // namespace ofx::text
