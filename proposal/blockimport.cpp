/*
 * Checks and applies a block of cells pasted into the proposal's entry grid, which can set brands
 * and one price value per item. pasteBlock places the block in one of two ways. If the first line
 * has a caption row holding "Código" and a value column, lines go to rows by item code; otherwise
 * lines go by position from the current cell. Each line becomes a PlacedRow for
 * EntryImporter::add, which checks every cell and queues a Change, and the first refusal ends the
 * paste. apply() then writes all queued changes at once, recomputes totals and puts every item
 * back if one fails. Refusals come back as Portuguese messages that name the row by its code and
 * the column by its caption.
 */
#include "proposal/blockimport.h"

#include "proposal/pricing.h"
#include "proposal/recordlayout.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ofx::proposal {

namespace {

// Its folded form finds the key column in a caption line, and the plain form names rows in
// messages.
constexpr std::string_view keyCaption = "Código";
// The columns a caption line may name, tried in this order for each caption.
constexpr EntryColumn entryColumns[] = {EntryColumn::Brand, EntryColumn::UnitValue, EntryColumn::Discount};

// A CP1252 letter in lower case without its accent; anything else as it is.
char foldedLetter(unsigned char c)
{
    // ASCII capitals become small letters and return at once.
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    // Capitals in this range get 0x20 added and then fall through to the small-letter rules below,
    // so a capital and its small letter fold to the same plain letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        c = static_cast<unsigned char>(c + 0x20);  // Latin-1 capitals to small letters
    if (c >= 0xE0 && c <= 0xE5)
        return 'a';
    if (c == 0xE7)
        return 'c';
    if (c >= 0xE8 && c <= 0xEB)
        return 'e';
    if (c >= 0xEC && c <= 0xEF)
        return 'i';
    if (c == 0xF1)
        return 'n';
    if ((c >= 0xF2 && c <= 0xF6) || c == 0xF8)
        return 'o';
    if (c >= 0xF9 && c <= 0xFC)
        return 'u';
    if (c == 0xFD || c == 0xFF)
        return 'y';
    return static_cast<char>(c);
}

// Whether two values are the same in the file, which holds them with four decimals.
bool sameInFile(double a, double b)
{
    // Compares the texts the file would hold, so a difference the four-decimal form cannot show
    // does not count.
    try {
        return num::valueForm(a) == num::valueForm(b);
    } catch (const num::ConversionError&) {
        // If either value has no file form, only exact equality counts.
        return a == b;
    }
}

// The column the mode fills: UnitValue in price mode, Discount in discount mode.
EntryColumn ownColumn(PricingMode mode)
{
    return mode == PricingMode::Price ? EntryColumn::UnitValue : EntryColumn::Discount;
}

// The column the mode does not fill, which a block may only repeat: Discount in price mode,
// UnitValue in discount mode.
EntryColumn otherColumn(PricingMode mode)
{
    return mode == PricingMode::Price ? EntryColumn::Discount : EntryColumn::UnitValue;
}

// Returns a reference so apply() can write through it. Every column but UnitValue maps to the
// discount, Brand included, so callers pass value columns only.
std::optional<double>& valueOf(Item& item, EntryColumn column)
{
    return column == EntryColumn::UnitValue ? item.unitValue : item.discount;
}

const std::optional<double>& valueOf(const Item& item, EntryColumn column)
{
    return column == EntryColumn::UnitValue ? item.unitValue : item.discount;
}

// Fills only the common fields; callers set reason, value, held or size afterwards as the kind
// needs.
EntryRefusal refusalOf(EntryRefusal::Kind kind, long line, std::size_t item, EntryColumn column, std::string_view text)
{
    EntryRefusal r;
    r.kind = kind;
    r.line = line;
    r.item = item;
    r.column = column;
    r.text = std::string(text);
    return r;
}

// For example plural(1, "vez", "vezes") is "1 vez" and plural(3, ...) is "3 vezes".
std::string plural(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// These are the grid's captions; their folded forms are also matched against a block's first line.
std::string_view entryCaption(EntryColumn column)
{
    switch (column) {
    case EntryColumn::Brand: return "Marca";
    case EntryColumn::UnitValue: return "Valor unitário";
    case EntryColumn::Discount: return "% Desc.";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// Strips spaces, tabs and UTF-8 no-break spaces from both ends.
std::string_view trimmedCell(std::string_view s)
{
    constexpr std::string_view nbsp = "\xC2\xA0";
    // Repeats until a pass removes nothing, because the kinds can alternate, such as a space, a
    // no-break space, then a tab.
    for (bool again = true; again;) {
        again = false;
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
            again = true;
        }
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
            again = true;
        }
        if (s.substr(0, nbsp.size()) == nbsp) {
            s.remove_prefix(nbsp.size());
            again = true;
        }
        if (s.size() >= nbsp.size() && s.substr(s.size() - nbsp.size()) == nbsp) {
            s.remove_suffix(nbsp.size());
            again = true;
        }
    }
    return s;
}

// Folds a caption for comparison, so "  CÓDIGO " and "codigo" give the same result.
std::string foldedCaption(std::string_view utf8)
{
    // Accents written as combining marks (U+0300 to U+036F, as some systems decompose them)
    // go first; the letters they sat on stay.
    std::string composed;
    composed.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        // These byte pairs are the UTF-8 forms of U+0300 to U+036F; both bytes are dropped and the
        // base letter before them stays.
        if ((b == 0xCC && next >= 0x80 && next <= 0xBF) || (b == 0xCD && next >= 0x80 && next <= 0xAF)) {
            ++i;
            continue;
        }
        composed += utf8[i];
    }
    // Works in CP1252 so foldedLetter sees one byte per character.
    std::string folded = text::utf8ToCp1252(trimmedCell(composed));
    for (char& c : folded)
        c = foldedLetter(static_cast<unsigned char>(c));
    // Back to UTF-8 so folded captions compare with folded block cells.
    return text::cp1252ToUtf8(folded);
}

// Reads an item code, which must be a whole number that fits in 32 bits.
std::optional<std::int32_t> readWholeNumber(std::string_view cell)
{
    const num::TypedNumber n = num::readTypedNumber(cell);
    if (!n.number)
        return std::nullopt;
    const std::size_t comma = n.plain.find(',');
    // A decimal comma is accepted only with zeros after it, so "12,00" reads as 12 and "12,5" is
    // refused.
    if (comma != std::string::npos && n.plain.find_first_not_of('0', comma + 1) != std::string::npos)
        return std::nullopt;
    // The range check comes before the cast, so an out-of-range value is refused rather than
    // converted.
    if (n.value > 2147483647.0 || n.value < -2147483648.0)
        return std::nullopt;
    return static_cast<std::int32_t>(n.value);
}

// A value as the file would write it, for messages; the shortest decimal when the file cannot hold
// it.
std::string fileValueText(double v)
{
    try {
        return num::valueForm(v);
    } catch (const num::ConversionError&) {
        return num::shortestDecimal(v);
    }
}

// --- the rules ----------------------------------------------------------------------------------

EntryImporter::EntryImporter(const Proposal& proposal, PricingMode mode) : proposal_(proposal), mode_(mode) {}

// Reads, rounds and checks one value cell. It returns nullopt after recording refusal_, or the
// rounded value. rounded, when given, tells whether rounding changed it.
std::optional<double> EntryImporter::number(const PlacedRow& row, const PlacedRow::Cell& cell, std::string_view t,
                                            bool* rounded)
{
    // Records the refusal for this cell and yields nullopt, so a case can return it directly.
    const auto refuse = [&](EntryRefusal::Kind kind) {
        refusal_ = refusalOf(kind, row.line, row.item, cell.column, t);
        return std::nullopt;
    };
    const num::TypedNumber typed = num::readTypedNumber(t);
    if (!typed.number) {
        refuse(EntryRefusal::Kind::NotANumber);
        // The hint explains why the text is not a number; pasteRefusal shows it for NotANumber.
        refusal_->reason = num::typedNumberHint(t);
        return std::nullopt;
    }
    const PriceField field = cell.column == EntryColumn::UnitValue ? PriceField::UnitValue : PriceField::Discount;
    // Rounds to the decimals the field keeps, and the digit check below works on the rounded
    // number.
    const num::RoundedNumber r = num::roundTypedNumber(typed, priceDecimals(field));
    if (rounded)
        *rounded = r.rounded;
    switch (checkPrice(field, typed.negative, r.number.integerDigits, r.number.value)) {
    case PriceCheck::Fits:
    case PriceCheck::NotANumber:
        // Since the text already read as a number, this case passes like Fits.
        break;
    case PriceCheck::Negative:
        return refuse(EntryRefusal::Kind::Negative);
    case PriceCheck::TooManyDigits:
        return refuse(EntryRefusal::Kind::TooManyDigits);
    case PriceCheck::DiscountAboveLimit:
        refuse(EntryRefusal::Kind::DiscountAboveLimit);
        // Kept for discountRefusal, which words the message from the value.
        refusal_->value = r.number.value;
        return std::nullopt;
    }
    return r.number.value;
}

bool EntryImporter::add(const PlacedRow& row)
{
    // Once a row is refused, every later row is refused too and the first refusal stays.
    if (refusal_)
        return false;
    // row.item must index proposal_.items; add only reads the proposal, and nothing changes until
    // apply().
    const Item& held = proposal_.items[row.item];
    const EntryColumn own = ownColumn(mode_);
    const EntryColumn other = otherColumn(mode_);
    // Starts with no brand and no value, and is queued only if the row ends up changing one of
    // them.
    Change change{row.line, row.item, std::nullopt, std::nullopt};
    int values = 0, rounded = 0;
    std::vector<EntryImport::Written> written;

    // The other mode's column first, then the mode's own, then the brand, whatever the block's order.
    for (const EntryColumn column : {other, own, EntryColumn::Brand}) {
        for (const PlacedRow::Cell& cell : row.cells) {
            if (cell.column != column)
                continue;
            const std::string_view t = trimmedCell(cell.text);
            // An empty cell leaves that field as it is and is not counted.
            if (t.empty())
                continue;
            if (column == other) {
                // The public body's unit value (discount mode), or a discount price mode does not
                // use: it may only repeat what the file holds (an empty value is written as zero).
                const auto value = number(row, cell, t, nullptr);
                if (!value)
                    return false;
                // A missing value compares as zero.
                const double inFile = valueOf(held, other).value_or(0.0);
                if (!sameInFile(*value, inFile)) {
                    refusal_ = refusalOf(EntryRefusal::Kind::NotTheFilesValue, row.line, row.item, column, t);
                    refusal_->value = *value;
                    refusal_->held = inFile;
                    return false;
                }
            } else if (column == own) {
                bool wasRounded = false;
                const auto value = number(row, cell, t, &wasRounded);
                if (!value)
                    return false;
                // Counted even when equal to the file's value, so result_.values counts cells
                // taken, not fields changed.
                ++values;
                rounded += wasRounded ? 1 : 0;
                // Records the value held before, for the caller's undo.
                written.push_back({row.item, own, {}, valueOf(held, own)});
                // A value equal to the file's leaves change.value empty, so apply() does not touch
                // that item for it.
                change.value = sameInFile(*value, valueOf(held, own).value_or(0.0)) ? std::nullopt
                                                                                    : std::optional<double>(*value);
            } else {
                ++values;
                // Records the brand held before, as for the value.
                written.push_back({row.item, EntryColumn::Brand, held.brand, std::nullopt});
                // A brand as the file holds it passes whatever it holds.
                change.brand.reset();
                // The brand as the grid shows it passes untouched, even if the held brand could
                // not be written again.
                if (t == trimmedCell(text::cp1252ToUtf8(held.brand.full())))
                    continue;
                const auto refuse = [&](EntryRefusal::Kind kind) {
                    refusal_ = refusalOf(kind, row.line, row.item, column, t);
                    return false;
                };
                std::string brand = text::utf8ToCp1252(t);
                // A text that does not survive the round trip to CP1252 has characters the file
                // cannot store.
                if (text::cp1252ToUtf8(brand) != t)
                    return refuse(EntryRefusal::Kind::BrandCharacters);
                // Any control byte is refused, including tabs and line breaks, which would break
                // the file's layout.
                if (std::any_of(brand.begin(), brand.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
                    return refuse(EntryRefusal::Kind::BrandLineBreaks);
                // The limit counts CP1252 bytes, one per character, against the field size.
                if (static_cast<int>(brand.size()) > fieldSize(ItemField::DS_MARCA)) {
                    refuse(EntryRefusal::Kind::BrandTooLong);
                    refusal_->size = static_cast<int>(brand.size());
                    return false;
                }
                // Stored in CP1252, ready for heldText in apply().
                change.brand = std::move(brand);
            }
        }
    }
    // Counts are added only after the whole row has passed.
    result_.values += values;
    result_.rounded += rounded;
    // Told in the block's order: an undo makes the first of them current.
    for (const PlacedRow::Cell& cell : row.cells)
        for (auto w = written.begin(); w != written.end(); ++w)
            if (w->column == cell.column) {
                result_.written.push_back(std::move(*w));
                // Erasing right after the move and then breaking keeps the loop from using the
                // invalidated iterator.
                written.erase(w);
                break;
            }
    // A row that changes nothing adds no Change, so apply() leaves its item alone.
    if (change.brand || change.value)
        changes_.push_back(std::move(change));
    return true;
}

EntryImport EntryImporter::apply(Proposal& proposal)
{
    // A refusal from add() returns without touching the proposal.
    if (refusal_) {
        EntryImport refused;
        refused.refusal = refusal_;
        return refused;
    }
    // A failure on the way (a quantity that is no number, a total too large for the file) puts
    // back every item already changed.
    struct Before {
        std::size_t item;
        FilledText brand;
        std::optional<double> unitValue, discount, total;
    };
    std::vector<Before> before;
    before.reserve(changes_.size());
    // Points at the change being applied, so a failure can name its line and item.
    const Change* current = nullptr;
    try {
        for (const Change& change : changes_) {
            current = &change;
            Item& item = proposal.items[change.item];
            // The snapshot is taken before any field of the item changes.
            before.push_back({change.item, item.brand, item.unitValue, item.discount, item.total});
            if (change.brand)
                item.brand = heldText(*change.brand, fieldSize(ItemField::DS_MARCA));
            if (change.value)
                valueOf(item, ownColumn(mode_)) = *change.value;
            // The total follows the new brand or value; the quantity may make this throw.
            recomputeItemTotal(item);
            // The result is discarded; the call only makes a total the file cannot write throw
            // here, inside the try.
            num::valueForm(item.total.value_or(0.0));  // a total the file cannot hold fails here
        }
    } catch (const std::exception& error) {
        // Restores in reverse order, so an item changed twice ends with its oldest snapshot.
        for (auto b = before.rbegin(); b != before.rend(); ++b) {
            Item& item = proposal.items[b->item];
            item.brand = std::move(b->brand);
            item.unitValue = b->unitValue;
            item.discount = b->discount;
            item.total = b->total;
        }
        EntryImport refused;
        // current is null only when no change had started, and then line and item default to 0.
        refused.refusal = refusalOf(EntryRefusal::Kind::TotalFails, current ? current->line : 0,
                                    current ? current->item : 0, ownColumn(mode_), {});
        // The exception's text becomes the reason shown after "o total não pode ser calculado".
        refused.refusal->reason = error.what();
        return refused;
    }
    // The counts and the written records from add() go out with the list of changed items, in
    // queue order.
    EntryImport done = std::move(result_);
    for (const Change& change : changes_)
        done.changed.push_back(change.item);
    return done;
}

// --- the grid's paste ---------------------------------------------------------------------------

namespace {

// A refusal in the grid's words: the row by its item code, the column by its caption.
std::string pasteRefusal(const EntryRefusal& r, const Proposal& proposal)
{
    using Kind = EntryRefusal::Kind;
    // r.item indexes proposal.items; an item without a code shows as "Código " with nothing after
    // it.
    const Item& item = proposal.items[r.item];
    const std::string row = std::string(keyCaption) + " " + (item.code ? std::to_string(*item.code) : std::string());
    const std::string where = row + ", " + std::string(entryCaption(r.column)) + ": ";
    const std::string quoted = "\"" + r.text + "\"";
    switch (r.kind) {
    case Kind::NotANumber:
        return where + r.reason;
    case Kind::Negative:
    case Kind::TooManyDigits:
        return where + quoted + " não é aceito nesta coluna.";
    case Kind::DiscountAboveLimit:
        return where + discountRefusal(r.value);
    case Kind::NotTheFilesValue:
        // The wording depends on which column the block tried to change against the file.
        return where
               + (r.column == EntryColumn::Discount ? "não é preenchida no modo de preço"
                                                    : "é do órgão público no modo de desconto")
               + ", e o bloco tem " + fileValueText(r.value) + " onde o arquivo tem " + fileValueText(r.held) + ".";
    case Kind::BrandCharacters:
        return where + quoted + " tem caracteres que não podem ser gravados.";
    case Kind::BrandLineBreaks:
        return where + quoted + " tem quebras de linha ou tabulações.";
    case Kind::BrandTooLong:
        return where + quoted + " tem " + plural(static_cast<std::size_t>(r.size), "caractere", "caracteres")
               + "; cabem no máximo " + std::to_string(fieldSize(ItemField::DS_MARCA)) + ".";
    case Kind::TotalFails:
        // Names only the row, since the failure concerns the item's total and not one cell.
        return row + ": o total não pode ser calculado: " + r.reason + ".";
    }
    return {};
}

}  // namespace

BlockPaste pasteBlock(const std::vector<std::vector<std::string>>& block, const PasteTarget& target,
                      Proposal& proposal, PricingMode mode)
{
    // out.ok is set only on the paths that end in success; every refusal returns through
    // refused().
    BlockPaste out;
    EntryImporter importer(proposal, mode);
    const auto refused = [&out](std::string message) {
        out.message = std::move(message);
        return out;
    };
    // Whether the grid shows column c.
    const auto shows = [&target](EntryColumn c) {
        return std::find(target.columns.begin(), target.columns.end(), c) != target.columns.end();
    };
    // Folded once and kept for every later paste.
    static const std::string key = foldedCaption(keyCaption);

    // A first line of captions: "Código" and the caption of a column that takes values.
    std::optional<std::size_t> keyCell;
    // Block column index and grid column for each caption matched, in block order.
    std::vector<std::pair<std::size_t, EntryColumn>> byCaption;  // block column, its column
    bool fills = false;
    // Holds the first caption found twice; it is reported only when the block is placed by code.
    std::string twice;  // a caption found twice
    if (!block.empty()) {
        const std::vector<std::string>& first = block.front();
        for (std::size_t j = 0; j < first.size(); ++j) {
            const std::string caption = foldedCaption(first[j]);
            if (caption.empty())
                continue;
            if (caption == key) {
                // If the code caption appears twice, the last one becomes the key column and the
                // repeat is noted.
                if (keyCell && twice.empty())
                    twice = keyCaption;
                keyCell = j;
            }
            for (const EntryColumn c : entryColumns) {
                // A caption counts only for a column the grid shows or for the mode's other
                // column, which may only repeat the file's values.
                if (caption != foldedCaption(entryCaption(c)) || !(shows(c) || c == otherColumn(mode)))
                    continue;
                if (std::any_of(byCaption.begin(), byCaption.end(), [c](const auto& b) { return b.second == c; })
                    && twice.empty())
                    twice = entryCaption(c);
                byCaption.emplace_back(j, c);
                // Only shown columns count toward fills, so a caption line with just the code and
                // the other column is placed by position instead.
                fills = fills || shows(c);
            }
        }
    }
    // A short line reads as empty cells past its end.
    const auto cellAt = [](const std::vector<std::string>& line, std::size_t j) -> std::string_view {
        return j < line.size() ? std::string_view(line[j]) : std::string_view();
    };

    // Placing by code needs both the code caption and at least one shown value column.
    if (keyCell && fills) {
        if (!twice.empty())
            return refused("A coluna \"" + twice + "\" aparece mais de uma vez no bloco.");
        // By item code: the k-th line of a code goes to the k-th row shown with that code.
        std::map<std::optional<std::int32_t>, std::vector<std::size_t>> rowsOfCode;  // in display order
        for (std::size_t r = 0; r < target.items.size(); ++r)
            rowsOfCode[proposal.items[target.items[r]].code].push_back(r);
        // How many lines each code has used so far.
        std::map<std::optional<std::int32_t>, std::size_t> used;
        for (std::size_t i = 1; i < block.size(); ++i) {
            const std::vector<std::string>& line = block[i];
            const std::string_view code = trimmedCell(cellAt(line, *keyCell));
            bool anything = !code.empty();
            for (const auto& [j, c] : byCaption)
                anything = anything || !trimmedCell(cellAt(line, j)).empty();
            if (!anything)
                continue;  // a blank line, or one with notes or sums in other columns
            const std::string keyName = std::string(keyCaption) + " " + std::string(code);
            std::optional<std::int32_t> number;
            // An empty code cell leaves number empty, which looks up the rows without a code.
            if (!code.empty()) {
                number = readWholeNumber(code);
                // A code that is not a whole number cannot match any row.
                if (!number)
                    return refused(keyName + " não está entre as linhas mostradas.");
            }
            const auto rows = rowsOfCode.find(number);
            std::size_t& next = used[number];
            // A line without a code is accepted only while rows without a code remain unfilled.
            if (code.empty() && (rows == rowsOfCode.end() || next >= rows->second.size()))
                return refused("A linha " + std::to_string(i + 1) + " do bloco não tem " + std::string(keyCaption) + ".");
            if (rows == rowsOfCode.end())
                return refused(keyName + " não está entre as linhas mostradas.");
            if (next >= rows->second.size())
                return refused(keyName + " aparece no bloco mais vezes do que nas linhas mostradas ("
                               + plural(rows->second.size(), "vez", "vezes") + ").");
            // The line number is 1-based and counts the caption line, so it matches what the user
            // sees in the block.
            PlacedRow row{static_cast<long>(i + 1), target.items[rows->second[next++]], {}};
            for (const auto& [j, c] : byCaption)
                row.cells.push_back({c, std::string(cellAt(line, j))});
            if (!importer.add(row))
                return refused(pasteRefusal(*importer.refusal(), proposal));
        }
    } else {
        // By position, from the current cell.
        if (!target.currentRow || *target.currentRow >= target.items.size()) {
            // Reported as success with no import, so nothing changes.
            out.ok = true;  // no current cell: nothing to place
            return out;
        }
        const std::size_t rowsBelow = target.items.size() - *target.currentRow;
        // Clamped so a first column past the end leaves zero columns instead of wrapping around.
        const std::size_t first = std::min(target.firstColumn, target.columns.size());
        const std::size_t columns = target.columns.size() - first;
        std::size_t width = 0;
        for (const std::vector<std::string>& line : block)
            width = std::max(width, line.size());
        // The whole block must fit below the current row; nothing is pasted partly.
        if (block.size() > rowsBelow)
            return refused("O bloco tem " + plural(block.size(), "linha", "linhas") + ", mas só há "
                           + plural(rowsBelow, "linha", "linhas") + " a partir da linha atual.");
        // Measured by the widest line, so one long line refuses the whole block.
        if (width > columns) {
            std::string names;
            for (std::size_t c = first; c < target.columns.size(); ++c)
                names += (names.empty() ? "" : ", ") + std::string(entryCaption(target.columns[c]));
            return refused("O bloco tem " + plural(width, "coluna", "colunas") + ", mas só há "
                           + plural(columns, "coluna que aceita valores", "colunas que aceitam valores")
                           + " a partir da coluna atual" + (names.empty() ? "" : " (" + names + ")") + ".");
        }
        for (std::size_t i = 0; i < block.size(); ++i) {
            PlacedRow row{static_cast<long>(i + 1), target.items[*target.currentRow + i], {}};
            for (std::size_t j = 0; j < block[i].size(); ++j)
                row.cells.push_back({target.columns[first + j], block[i][j]});
            if (!importer.add(row))
                return refused(pasteRefusal(*importer.refusal(), proposal));
        }
    }
    // Runs only after every row has passed add(), so a refused block never touches the proposal.
    out.import = importer.apply(proposal);
    if (out.import.refusal)
        return refused(pasteRefusal(*out.import.refusal, proposal));
    out.ok = true;
    return out;
}

}  // namespace ofx::proposal
