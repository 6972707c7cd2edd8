#pragma once
// Brands and prices brought into the items from a block of cells: the rows of a spreadsheet
// imported as CSV (spreadsheet.h) and a block pasted into the item grid (pasteBlock below) go
// through the same rules here, each path placing its rows on items in its own way and saying a
// refusal in its own words.
//
// The rules: captions compared folded (foldedCaption); a cell's text without the blanks around it;
// an empty cell changes nothing; a number read as one typed into the grid (num::readTypedNumber),
// rounded half away from zero to its column's decimals (unit value 4, discount 7) and held to the
// price rules (pricing.h: not negative, at most 12 integer digits, a discount at most 100); a brand
// in CP1252, without line breaks or tabs, at most its field's 40 characters; the number column the
// pricing mode does not let the supplier fill may only repeat what the file holds; a value equal
// to the one held is no change. An item whose brand or value changes gets its total recomputed,
// which must have a written form. All or nothing: every cell is judged before anything is set,
// and a total that fails puts back every item already changed.
#include "proposal/loader.h"
#include "proposal/proposal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::proposal {

// The item columns the supplier fills.
enum class EntryColumn { Brand, UnitValue, Discount };

// A column's caption, as the grid and the spreadsheet show it (UTF-8): "Marca", "Valor unitário",
// "% Desc.".
std::string_view entryCaption(EntryColumn column);

// A caption as compared: letters in lower case and without accents, blanks around dropped
// ("  VALOR UNITÁRIO" and "valor unitario" compare equal). UTF-8 in and out.
std::string foldedCaption(std::string_view utf8);

// A cell's text without the blanks, tabs and no-break spaces around it (UTF-8).
std::string_view trimmedCell(std::string_view utf8);

// A lot number or item code in a cell: a whole number ("12", "12,000", "-3"); nothing for any
// other text.
std::optional<std::int32_t> readWholeNumber(std::string_view cell);

// A value as the file writes it ("2,5000"), for messages.
std::string fileValueText(double value);

// One row of a block, placed on its item by the path that read it.
struct PlacedRow {
    struct Cell {
        EntryColumn column;
        std::string text;  // UTF-8, as read
    };
    long line = 0;         // the block's line, for messages
    std::size_t item = 0;  // position in Proposal::items
    std::vector<Cell> cells;
};

// Why a block's values cannot be taken (the first fault found, in the block's order).
struct EntryRefusal {
    enum class Kind {
        NotANumber,          // reason: how to type a number
        Negative,
        TooManyDigits,
        DiscountAboveLimit,  // value: the discount rounded
        NotTheFilesValue,    // the other mode's column: value the block's, held the file's
        BrandCharacters,     // a character CP1252 has not
        BrandLineBreaks,     // a line break, a tab or another control character
        BrandTooLong,        // size: its characters
        TotalFails,          // reason: why the item's total cannot be recomputed or written
    };
    Kind kind{};
    long line = 0;
    std::size_t item = 0;
    EntryColumn column{};
    std::string text;  // the cell without the blanks around it (UTF-8)
    double value = 0;
    double held = 0;
    int size = 0;
    std::string reason;  // UTF-8
};

// What a block did to the items.
struct EntryImport {
    std::optional<EntryRefusal> refusal;  // set: nothing was changed
    int values = 0;   // non-empty cells of the columns the mode lets the supplier fill
    int rounded = 0;  // of them, numbers with more decimals than their column takes
    // Each of those cells, with what its item held before, in the block's order.
    struct Written {
        std::size_t item = 0;
        EntryColumn column{};
        FilledText brand;                  // Brand
        std::optional<double> value;       // UnitValue, Discount
    };
    std::vector<Written> written;
    std::vector<std::size_t> changed;  // the items whose brand or value changed, in the block's order
};

// Judges placed rows one at a time, in the block's order, then sets what they hold, all or nothing.
class EntryImporter {
public:
    EntryImporter(const Proposal& proposal, PricingMode mode);

    // Judges a row's cells: false when one is refused (the refusal is kept; judge no more rows).
    // Each item takes at most one row.
    bool add(const PlacedRow& row);
    const std::optional<EntryRefusal>& refusal() const { return refusal_; }

    // Sets every row judged (none after a refusal) into proposal, the one given to the
    // constructor, recomputing the totals of the items that changed; on a total that fails, puts
    // back what it set and says so.
    EntryImport apply(Proposal& proposal);

private:
    std::optional<double> number(const PlacedRow& row, const PlacedRow::Cell& cell, std::string_view text,
                                 bool* rounded);

    struct Change {
        long line = 0;
        std::size_t item = 0;
        std::optional<std::string> brand;  // CP1252
        std::optional<double> value;       // the mode's number column
    };
    const Proposal& proposal_;
    PricingMode mode_;
    std::vector<Change> changes_;
    EntryImport result_;
    std::optional<EntryRefusal> refusal_;
};

// --- a block pasted into the item grid ----------------------------------------------------------

// What the grid shows where the block goes.
struct PasteTarget {
    std::vector<std::size_t> items;    // the items of the rows shown, in display order
    std::optional<std::size_t> currentRow;  // index into items of the current cell's row
    std::vector<EntryColumn> columns;  // the columns shown that take values, in display order
    std::size_t firstColumn = 0;       // index into columns of the first at or right of the current cell
};

struct BlockPaste {
    bool ok = false;
    // Why nothing was pasted (UTF-8), in the grid's words: "Código 12, Marca: ...", "O bloco tem
    // 3 linhas, ..." (the grid puts "Nada foi colado. " in front).
    std::string message;
    EntryImport import;
};

// Places a block (cells in UTF-8, as the clipboard's tab-separated text holds them) from the
// current cell rightwards over target.columns and downwards over the rows shown; or, when its
// first line holds the caption "Código" and that of a column in target.columns, by caption, each
// line on the row shown with its item code (a code on several rows fills them in order; an empty
// code the items without one), its other columns ignored but the other pricing mode's number
// column, which may only repeat the file's values. A block longer than the rows from the current
// one, or wider than the columns from the current one, is refused. Then the entry rules above.
BlockPaste pasteBlock(const std::vector<std::vector<std::string>>& block, const PasteTarget& target,
                      Proposal& proposal, PricingMode mode);

}  // namespace ofx::proposal
