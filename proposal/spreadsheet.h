#pragma once
// The items of a proposal to and from a spreadsheet, as CSV text.
//
// Export: every item of every lot, one row each, under a first row of captions, in UTF-8 with a
// byte-order mark, ";" between fields, CR LF, RFC 4180 quoting, numbers in the Brazilian form
// without thousands points ("1234,5600") so that a spreadsheet set to Portuguese reads them as
// numbers.
//
// Import: the prices and brands of such a CSV, as saved by a spreadsheet, back into the items.
// The columns are found by their captions; each item by its lot and code; the values go through
// the rules a block pasted into the grid goes through (blockimport.h). All or nothing: on any
// refusal the items are left as they were.
#include "proposal/blockimport.h"
#include "proposal/loader.h"
#include "proposal/proposal.h"
#include "text/delimited.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::proposal {

// The exported columns' captions, in their order (UTF-8).
inline constexpr std::array<std::string_view, 9> spreadsheetCaptions{
    "Lote", "Código", "Item", "Unidade", "Quantidade", "Marca", "Valor unitário", "% Desc.", "Valor total"};

// The CSV bytes of every item of every lot: the lots in reading order (a lot number's items once,
// under its first lot line, as saving writes them), each lot's items by item code, equal codes in
// reading order. Texts without their fill blanks, and with a blank in front when they start as a
// formula would ("=", "+", "-", "@"), so that a spreadsheet shows them as texts and runs nothing;
// an empty number cell for a value the item does not have.
std::string exportItemsCsv(const Proposal& proposal);

// CSV text split into rows of cells (text::readDelimited), each row with the line of the text it
// starts on (1-based). The bytes are UTF-8 (a byte-order mark dropped) or, when they are not valid
// UTF-8, CP1252; the cells are UTF-8. The separator (";", tab or ",") is the one the first row
// holds most of, outside quotes.
struct CsvText {
    using Row = text::DelimitedRow;
    bool ok = false;
    char separator = ';';
    std::vector<Row> rows;
    long errorLine = 0;     // where a quoted cell without its closing quote starts
    std::string error;      // UTF-8
};
CsvText readCsv(std::string_view bytes);

// The whole file at path (a spreadsheet to import), or nothing with error (UTF-8, naming the
// file) when it cannot be read.
std::optional<std::string> readSpreadsheetFile(const std::filesystem::path& path, std::string& error);

// What an import did. message is UTF-8, Portuguese, ready to show: on success how many items
// changed (and how many values were rounded); on failure why, naming the CSV line (csvLine, 1
// for the captions' row; 0 when no line is to blame).
struct SpreadsheetImport {
    bool ok = false;
    int changed = 0;  // items with a brand or value other than before
    int rounded = 0;  // values with more decimals than their column takes, rounded
    std::vector<std::size_t> items;  // the positions (in Proposal::items) of the items changed
    long csvLine = 0;
    std::string message;
};

// Reads csvBytes (readCsv) and sets, for each item found by its lot and code, what the pricing
// mode lets the supplier type: the brand ("Marca") and, in price mode, the unit value ("Valor
// unitário", 4 decimals), in discount mode the discount ("% Desc.", 7 decimals), by the rules of
// blockimport.h (EntryImporter), refusals worded with the CSV line. Captions are compared folded
// (foldedCaption); "Lote" and "Código" must be there. Items with the same code in a lot take the
// CSV's rows with that code in file order; an empty code names the lot's items without one.
SpreadsheetImport importPricesCsv(std::string_view csvBytes, Proposal& proposal, PricingMode mode);

}  // namespace ofx::proposal
