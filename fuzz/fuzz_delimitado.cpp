// libFuzzer target over the reader and writer of delimited text (text/delimited.h), which the
// spreadsheet import and the grid's paste both read with. The input's first byte chooses the
// separator (";", tab or ","; its low bits) and the line end written (LF, or CR LF with its high
// bit); the rest is read. Besides the sanitizers' findings, these promises are checked, and broken
// ones abort with the reason:
//  - every row has a cell, and rows start on lines that grow, from 1;
//  - a quote left open is on a line no earlier than the last row's;
//  - what was read, written back with quoting, reads as the same cells on the same lines, with
//    no quote left open.
#include "text/delimited.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace ofx::text;

[[noreturn]] void broken(const char* promise, std::string_view input, std::string_view written = {})
{
    std::fprintf(stderr, "\n*** %s\ninput: %.*s\nwritten: %.*s\n", promise, static_cast<int>(input.size()),
                 input.data(), static_cast<int>(written.size()), written.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr char separators[] = {';', '\t', ','};
    const char separator = separators[(data[0] & 0x7F) % 3];
    const std::string_view lineEnd = data[0] & 0x80 ? "\r\n" : "\n";
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const DelimitedText read = readDelimited(text, separator);
    long line = 0;
    for (const DelimitedRow& row : read.rows) {
        if (row.cells.empty())
            broken("a row without a cell", text);
        if (row.line <= line)
            broken("a row on a line before or on the previous row's", text);
        line = row.line;
    }
    if (read.unclosedQuoteLine != 0 && (read.rows.empty() || read.unclosedQuoteLine < read.rows.back().line))
        broken("a quote left open before the last row", text);

    std::string written;
    for (const DelimitedRow& row : read.rows)
        appendDelimitedRow(written, row.cells, separator, lineEnd);
    const DelimitedText again = readDelimited(written, separator);
    if (again.unclosedQuoteLine != 0)
        broken("what was written leaves a quote open", text, written);
    if (again.rows.size() != read.rows.size())
        broken("what was written reads as another number of rows", text, written);
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
        if (again.rows[r].cells != read.rows[r].cells)
            broken("what was written reads as other cells", text, written);
        if (again.rows[r].line != read.rows[r].line)
            broken("what was written puts a row on another line", text, written);
    }
    return 0;
}
