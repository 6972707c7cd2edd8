// Delimited text: what the reader makes of the forms spreadsheets write, and what it reads back
// from what the writer wrote of it.
#include "text/delimited.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ofx::text::appendDelimitedRow;
using ofx::text::DelimitedText;
using ofx::text::readDelimited;
using Rows = std::vector<std::vector<std::string>>;

// One reading to check: the text and separator, the cells expected per row, and the 1-based line
// each row starts on. unclosed is the line where a quote opens that never closes, or 0 when every
// quote closes.
struct Case {
    const char* name;
    std::string text;
    char separator;
    Rows rows;
    std::vector<long> lines;
    long unclosed = 0;
};

// Drops the line numbers so the cells compare as plain nested vectors, with gtest printing both
// sides on a mismatch.
Rows cellsOf(const DelimitedText& read)
{
    Rows rows;
    for (const auto& r : read.rows)
        rows.push_back(r.cells);
    return rows;
}

std::vector<long> linesOf(const DelimitedText& read)
{
    std::vector<long> lines;
    for (const auto& r : read.rows)
        lines.push_back(r.line);
    return lines;
}

class ReadDelimited : public ::testing::TestWithParam<Case> {};

// Read, then written back with quoting and read again: the same cells on the same lines.
TEST_P(ReadDelimited, ReadsAndReadsBackWhatItWrote)
{
    const Case& c = GetParam();
    const DelimitedText read = readDelimited(c.text, c.separator);
    EXPECT_EQ(cellsOf(read), c.rows);
    EXPECT_EQ(linesOf(read), c.lines);
    EXPECT_EQ(read.unclosedQuoteLine, c.unclosed);

    for (const char* end : {"\n", "\r\n"}) {
        std::string written;
        for (const auto& row : c.rows)
            appendDelimitedRow(written, row, c.separator, end);
        const DelimitedText again = readDelimited(written, c.separator);
        EXPECT_EQ(cellsOf(again), c.rows) << written;
        EXPECT_EQ(linesOf(again), c.lines) << written;
        // The writer quotes what needs it. Even the unclosed-quote case's cell "3;4\r\n5;6\r\n",
        // written back, reads with every quote closed.
        EXPECT_EQ(again.unclosedQuoteLine, 0) << written;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadDelimited,
    ::testing::Values(
        Case{"Empty", "", ';', {}, {}},
        Case{"LoneLineBreakIsOneEmptyCell", "\n", '\t', {{""}}, {1}},
        Case{"TrailingLineBreakAddsNoRow", "a\tb\n", '\t', {{"a", "b"}}, {1}},
        Case{"CrLfLfAndLoneCrEndLines", "a\r\nb\nc\rd", ',', {{"a"}, {"b"}, {"c"}, {"d"}}, {1, 2, 3, 4}},
        Case{"BlanksAndEmptyCellsKept", " a ;;\r\n;", ';', {{" a ", "", ""}, {"", ""}}, {1, 2}},
        Case{"QuotedSeparatorLineBreakAndQuote", "\"x;y\";\"1\r\n2\";\"\"\"q\"\" r\"\r\nz", ';',
             {{"x;y", "1\r\n2", "\"q\" r"}, {"z"}}, {1, 3}},
        Case{"LineBreaksInsideQuotesCountForLaterRows", "\"a\rb\nc\"\r\n\r\nd", '\t', {{"a\rb\nc"}, {""}, {"d"}},
             {1, 4, 5}},
        Case{"QuoteInsideACellIsPlain", "5\" tela\t2", '\t', {{"5\" tela", "2"}}, {1}},
        Case{"TextAfterTheClosingQuoteKept", "\"a\"b\"c,d", ',', {{"ab\"c", "d"}}, {1}},
        Case{"OtherSeparatorsArePlain", "a\tb;c,d", ';', {{"a\tb", "c,d"}}, {1}},
        Case{"UnclosedQuoteRunsToTheEnd", "a;b\r\n\"3;4\r\n5;6\r\n", ';', {{"a", "b"}, {"3;4\r\n5;6\r\n"}},
             {1, 2}, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
