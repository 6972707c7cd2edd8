/*
 * Exports a proposal's item lines as a semicolon-separated CSV and imports brand, unit value and
 * discount back from such a spreadsheet. Export walks the lots in file order, skips repeated lot
 * numbers and blank items, and turns each item into text cells guarded against being read as
 * formulas. Import takes the bytes (refusing UTF-16, skipping a leading mark, taking non-UTF-8
 * text as CP1252), picks the separator from the first row, then CsvPlacement matches each data row
 * to an item by lot and code, in reading order among items sharing both. An EntryImporter judges
 * the placed cells and applies them, and every refusal becomes a message naming the CSV line.
 */
#include "proposal/spreadsheet.h"

#include "proposal/pricing.h"
#include "proposal/recordlayout.h"
#include "proposal/exchangewriter.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/paths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>

namespace ofx::proposal {

namespace {

// Written at the start of each export and skipped by readCsv when present, so an exported file
// reads back the same.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// An item line the writer leaves out (a blank line of the original file): no code, no description.
bool isBlankItem(const Item& item) { return !item.code && item.description.text.empty(); }

// --- export --------------------------------------------------------------------------------

// A text that a spreadsheet would take for a formula ("=WEBSERVICE(...)", "-Caneta", "@SOMA(...)")
// gets a blank in front: it stays a text there (the import drops blanks around a brand).
std::string asText(std::string utf8)
{
    // Only the first character is checked: "=SOMA(A1)" becomes " =SOMA(A1)", while "A-1" stays as
    // it is.
    if (!utf8.empty() && std::string_view("=+-@").find(utf8.front()) != std::string_view::npos)
        utf8.insert(utf8.begin(), ' ');
    return utf8;
}

std::string textCell(const FilledText& t) { return asText(text::cp1252ToUtf8(t.text)); }

// A missing code gives an empty cell, which the import reads back as an item without a code.
std::string integerCell(const std::optional<std::int32_t>& i) { return i ? std::to_string(*i) : std::string(); }

// Four decimals, no thousands points: the file's own value form, which a spreadsheet set to
// Portuguese reads as a number.
std::string numberCell(const std::optional<double>& v)
{
    // An empty optional gives an empty cell; a value valueForm cannot render falls back to
    // shortestDecimal, so a cell is still written.
    if (!v)
        return {};
    try {
        return num::valueForm(*v);
    } catch (const num::ConversionError&) {
        return num::shortestDecimal(*v);
    }
}

// The quantity is the file's text: as a number when it is one, else as it stands.
std::string quantityCell(const FilledText& quantity)
{
    // Blank quantities give an empty cell; text quantityForm rejects is kept as written, converted
    // to UTF-8 and guarded like any other text.
    const std::string_view held = text::trimmed(quantity.text);
    if (held.empty())
        return {};
    try {
        return quantityForm(held);
    } catch (const num::ConversionError&) {
        return asText(text::cp1252ToUtf8(held));
    }
}

// --- reading CSV ---------------------------------------------------------------------------

// The separator the first row holds most of, outside quotes; ";" when it holds none.
char findSeparator(std::string_view t)
{
    // Only the caption row is counted: the loop stops at the first line break outside quotes, and
    // a quote toggles the state so separators inside a quoted caption do not count.
    std::size_t semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const char c : t) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\r' || c == '\n'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == '\t')
            ++tabs;
        else if (!quoted && c == ',')
            ++commas;
    }
    // Tabs win only over strictly fewer semicolons and no more commas; commas must beat both.
    // "a,b;c" has one comma and one semicolon, a tie, so it gives ';'.
    if (tabs > semicolons && tabs >= commas)
        return '\t';
    if (commas > semicolons && commas > tabs)
        return ',';
    return ';';
}

// --- import --------------------------------------------------------------------------------

// A refusal of the import, with the CSV line it names (UTF-8).
struct Refusal : std::runtime_error {
    // The line is kept beside the message so the caller can report it as csvLine.
    Refusal(long line, const std::string& what) : std::runtime_error(what), line(line) {}
    long line;
};

[[noreturn]] void refuse(long line, const std::string& reason)
{
    throw Refusal(line, "Linha " + std::to_string(line) + " da planilha: " + reason);
}

// The columns the import reads, by caption.
enum Col { Lot, Code, Brand, UnitValue, Discount, ColCount };
// Order follows Col; entryOf is indexed by k - Brand, so Brand, UnitValue and Discount must stay
// last and in this order.
constexpr std::array<std::string_view, ColCount> importCaptions{"Lote", "Código", "Marca", "Valor unitário",
                                                                 "% Desc."};
constexpr std::array<EntryColumn, 3> entryOf{EntryColumn::Brand, EntryColumn::UnitValue, EntryColumn::Discount};

using ItemKey = std::pair<std::int32_t, std::optional<std::int32_t>>;  // lot, code (none: no code)

std::string itemName(const ItemKey& key)
{
    return key.second ? "item " + std::to_string(*key.second) + " do lote " + std::to_string(key.first)
                      : "item sem código do lote " + std::to_string(key.first);
}

// A refusal of the entry rules in the import's words, naming the CSV line and the item.
std::string csvRefusal(const EntryRefusal& r, const Proposal& proposal)
{
    using Kind = EntryRefusal::Kind;
    // r.item indexes proposal.items; an item with no lot is named as lot 0.
    const Item& item = proposal.items[r.item];
    const std::string name = itemName({proposal.lotOf(item).value_or(0), item.code});
    const std::string where = "no " + name + ", ";
    const std::string column = "coluna \"" + std::string(entryCaption(r.column)) + "\": ";
    const std::string quoted = "\"" + r.text + "\"";
    std::string reason;
    switch (r.kind) {
    case Kind::NotANumber:
        reason = where + column + r.reason;
        break;
    case Kind::Negative:
        reason = where + column + quoted + " é negativo; o arquivo da proposta não aceita valores negativos.";
        break;
    case Kind::TooManyDigits:
        reason = where + column + quoted
                 + " tem mais de 12 dígitos na parte inteira; o arquivo da proposta não o aceita.";
        break;
    case Kind::DiscountAboveLimit:
        reason = where + column + "o percentual de desconto " + num::shortestDecimal(r.value)
                 + " passa de 100%. Informe um desconto de 0 a 100.";
        break;
    case Kind::NotTheFilesValue:
        reason = where
                 + (r.column == EntryColumn::Discount ? "a coluna \"% Desc.\" não é preenchida no modo de preço"
                                                      : "o valor unitário é do órgão público no modo de desconto")
                 + ", e a planilha tem " + fileValueText(r.value) + " onde o arquivo tem " + fileValueText(r.held) + ".";
        break;
    case Kind::BrandCharacters:
        reason = where + "a marca " + quoted + " tem caracteres que o arquivo da proposta não aceita.";
        break;
    case Kind::BrandLineBreaks:
        reason = where + "a marca " + quoted + " tem quebras de linha ou tabulações.";
        break;
    case Kind::BrandTooLong:
        reason = where + "a marca " + quoted + " tem " + std::to_string(r.size)
                 + " caracteres; o campo aceita no máximo " + std::to_string(fieldSize(ItemField::DS_MARCA)) + ".";
        break;
    case Kind::TotalFails:
        reason = where + "o total não pode ser calculado: " + r.reason + ".";
        break;
    }
    // Built with the same prefix refuse uses, so placement and entry-rule refusals read alike.
    return "Linha " + std::to_string(r.line) + " da planilha: " + reason;
}

// Places the CSV's rows on the items by lot and code and has the entry rules judge each.
class CsvPlacement {
public:
    CsvPlacement(const CsvText& csv, const Proposal& proposal) : csv_(csv), p_(proposal)
    {
        // Only numbered lots can be named by a row. Items with no lot and blank items get no slot,
        // so a row naming only such an item is refused as not existing.
        for (const ofx::proposal::Lot& lot : p_.lots)
            if (lot.header.number)
                lots_.insert(*lot.header.number);
        // Items of the same lot and code in reading order.
        for (std::size_t i = 0; i < p_.items.size(); ++i) {
            const Item& item = p_.items[i];
            const auto lot = p_.lotOf(item);
            if (!lot || isBlankItem(item))
                continue;
            // Several items may share lot and code; the nth CSV row with that key goes to the nth
            // item in this list.
            slots_[{*lot, item.code}].push_back(i);
        }
    }

    // Throws Refusal for a row it cannot place; stops at the first the rules refuse (false).
    bool place(EntryImporter& importer)
    {
        // Row 0 holds the captions; data starts at row 1.
        findColumns();
        for (std::size_t r = 1; r < csv_.rows.size(); ++r)
            if (!placeRow(csv_.rows[r], importer))
                return false;
        return true;
    }

private:
    void findColumns()
    {
        const CsvText::Row& captions = csv_.rows.front();
        for (std::size_t i = 0; i < captions.cells.size(); ++i) {
            // Both sides go through foldedCaption, so spellings it folds together match; captions
            // that match no import column are ignored.
            const std::string caption = foldedCaption(captions.cells[i]);
            for (int k = 0; k < ColCount; ++k) {
                if (caption != foldedCaption(importCaptions[static_cast<std::size_t>(k)]))
                    continue;
                // A second column with the same import caption is refused rather than letting the
                // later one win.
                if (column_[static_cast<std::size_t>(k)] >= 0)
                    refuse(captions.line, "a coluna \"" + std::string(importCaptions[static_cast<std::size_t>(k)])
                                              + "\" aparece mais de uma vez.");
                column_[static_cast<std::size_t>(k)] = static_cast<int>(i);
            }
        }
        const std::string expected =
            " A primeira linha deve ter os títulos das colunas: Lote, Código e ao menos uma de Marca, "
            "Valor unitário e % Desc.";
        for (const Col k : {Lot, Code})
            if (column_[k] < 0)
                refuse(captions.line, "falta a coluna \"" + std::string(importCaptions[k]) + "\"." + expected);
        // Lot and Code are required, plus at least one of the three entry columns.
        if (column_[Brand] < 0 && column_[UnitValue] < 0 && column_[Discount] < 0)
            refuse(captions.line, "não há coluna de Marca, Valor unitário ou % Desc." + expected);
    }

    std::string_view rawCell(const CsvText::Row& row, Col k) const
    {
        const int i = column_[k];
        // A row shorter than the column's index reads as an empty cell instead of indexing past
        // its end.
        if (i < 0 || static_cast<std::size_t>(i) >= row.cells.size())
            return {};
        return row.cells[static_cast<std::size_t>(i)];
    }
    std::string_view cell(const CsvText::Row& row, Col k) const { return trimmedCell(rawCell(row, k)); }

    bool placeRow(const CsvText::Row& row, EntryImporter& importer)
    {
        const long line = row.line;
        bool anything = false;
        // Only the five import columns decide whether a row is data; text in other columns alone
        // leaves the row skipped.
        for (int k = 0; k < ColCount; ++k)
            anything = anything || !cell(row, static_cast<Col>(k)).empty();
        if (!anything)
            return true;  // a blank row, or one with notes or sums in other columns

        const std::string_view lotText = cell(row, Lot);
        if (lotText.empty())
            refuse(line, "falta o número do lote.");
        // readWholeNumber gives nullopt for text that is not a whole number, which is refused with
        // the text quoted.
        const auto lot = readWholeNumber(lotText);
        if (!lot)
            refuse(line, "o lote \"" + std::string(lotText) + "\" não é um número.");
        if (!lots_.count(*lot))
            refuse(line, "o lote " + std::to_string(*lot) + " não existe no arquivo da proposta.");
        const std::string_view codeText = cell(row, Code);
        std::optional<std::int32_t> code;
        // An empty code cell means an item without a code, matched against the slots keyed with no
        // code.
        if (!codeText.empty()) {
            code = readWholeNumber(codeText);
            if (!code)
                refuse(line, "o código do item \"" + std::string(codeText) + "\" não é um número.");
        }
        const ItemKey key{*lot, code};
        const auto found = slots_.find(key);
        if (found == slots_.end())
            refuse(line, "o " + itemName(key) + " não existe no arquivo da proposta.");
        // used_ counts the rows already placed for this key. With two items in lot 1 under code 7,
        // the third such row is refused, naming a count of 2.
        std::size_t& used = used_[key];
        if (used >= found->second.size()) {
            const std::size_t count = found->second.size();
            refuse(line, "a planilha tem mais linhas do " + itemName(key) + " do que o arquivo da proposta, que tem "
                             + std::to_string(count) + (count == 1 ? " item" : " itens") + " com esse código.");
        }
        // Cells go to the importer raw, untrimmed, for its rules to judge; only entry columns
        // found in the caption row are passed.
        PlacedRow placed{line, found->second[used++], {}};
        for (const Col k : {Brand, UnitValue, Discount})
            if (column_[k] >= 0)
                placed.cells.push_back({entryOf[static_cast<std::size_t>(k - Brand)], std::string(rawCell(row, k))});
        // A false from add ends placing at this row.
        return importer.add(placed);
    }

    const CsvText& csv_;
    const Proposal& p_;
    std::set<std::int32_t> lots_;
    std::map<ItemKey, std::vector<std::size_t>> slots_;
    std::map<ItemKey, std::size_t> used_;
    std::array<int, ColCount> column_{-1, -1, -1, -1, -1};
};

std::string countText(int n, std::string_view one, std::string_view many)
{
    // One takes the singular, any other count the plural: 2 gives "2 itens foram alterados.".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string exportItemsCsv(const Proposal& proposal)
{
    // LotRuns gives each lot's positions in order; runs.order()[k] turns a position into an index
    // into proposal.items.
    const LotRuns runs(proposal);
    std::string out(byteOrderMark);
    text::appendDelimitedRow(out, std::vector<std::string>(spreadsheetCaptions.begin(), spreadsheetCaptions.end()),
                             ';', "\r\n");
    std::set<std::int32_t> written;
    for (const ofx::proposal::Lot& l : proposal.lots) {
        const auto lot = l.header.number;
        if (!lot || !written.insert(*lot).second)
            continue;  // a lot without a number has no items; a repeated number's items went already
        const auto [first, end] = runs.run(*lot);
        for (std::size_t k = first; k < end; ++k) {
            const Item& item = proposal.items[runs.order()[k]];
            // Blank items are left out just as the import gives them no slot, so an exported file
            // places back row for row.
            if (isBlankItem(item))
                continue;
            // Cell order must stay in step with spreadsheetCaptions, written as the first row
            // above.
            const std::vector<std::string> cells = {
                std::to_string(*lot),
                integerCell(item.code),
                textCell(item.description),
                textCell(item.unit),
                quantityCell(item.quantity),
                textCell(item.brand),
                numberCell(item.unitValue),
                numberCell(item.discount),
                numberCell(item.total),
            };
            text::appendDelimitedRow(out, cells, ';', "\r\n");
        }
    }
    return out;
}

CsvText readCsv(std::string_view bytes)
{
    CsvText csv;
    // The text readers below only take UTF-8 or CP1252, so a file starting with either UTF-16 mark
    // is stopped with a message instead of being misread.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        csv.error = "A planilha foi salva em UTF-16. Salve-a como CSV em UTF-8 (ou no conjunto de caracteres "
                    "do Windows, Europa Ocidental).";
        return csv;
    }
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    // Text that is not valid UTF-8 is taken as CP1252 and converted, so everything after this sees
    // UTF-8 only.
    const std::string t = text::isUtf8(bytes) ? std::string(bytes) : text::cp1252ToUtf8(bytes);
    csv.separator = findSeparator(t);
    text::DelimitedText read = text::readDelimited(t, csv.separator);
    // An unclosed quote would swallow the rest of the file into one field; the import stops and
    // names the line where that field began.
    if (read.unclosedQuoteLine > 0) {
        csv.errorLine = read.unclosedQuoteLine;
        csv.error = "Linha " + std::to_string(csv.errorLine)
                    + " da planilha: um campo começa com aspas que não se fecham até o fim do arquivo.";
        return csv;
    }
    csv.rows = std::move(read.rows);
    csv.ok = true;
    return csv;
}

std::optional<std::string> readSpreadsheetFile(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An open that fails leaves the stream failed without eof, which is the error; reading to the
    // end sets eof along with failbit and counts as success.
    if (!in && !in.eof()) {
        error = "Não foi possível ler a planilha \"" + text::pathToUtf8(path) + "\".";
        return std::nullopt;
    }
    return bytes;
}

SpreadsheetImport importPricesCsv(std::string_view csvBytes, Proposal& proposal, PricingMode mode)
{
    SpreadsheetImport result;
    const CsvText csv = readCsv(csvBytes);
    if (!csv.ok) {
        result.csvLine = csv.errorLine;
        result.message = csv.error;
        return result;
    }
    // findColumns reads rows.front(), so a CSV without rows must stop here first.
    if (csv.rows.empty()) {
        result.message = "A planilha está vazia.";
        return result;
    }

    EntryImporter importer(proposal, mode);
    // Placement refusals are thrown as Refusal and returned before apply is called.
    try {
        CsvPlacement(csv, proposal).place(importer);
    } catch (const Refusal& refusal) {
        result.csvLine = refusal.line;
        result.message = refusal.what();
        return result;
    }
    // Rule refusals come back from apply carrying the item index and line, and csvRefusal words
    // them.
    const EntryImport imported = importer.apply(proposal);
    if (imported.refusal) {
        result.csvLine = imported.refusal->line;
        result.message = csvRefusal(*imported.refusal, proposal);
        return result;
    }

    result.ok = true;
    // The message combines both counts, for example "3 itens foram alterados. 1 valor tinha mais
    // casas decimais do que a coluna aceita e foi arredondado."
    result.changed = static_cast<int>(imported.changed.size());
    result.rounded = imported.rounded;
    result.items = imported.changed;
    result.message = result.changed == 0 ? std::string("Nenhum item foi alterado.")
                                          : countText(result.changed, "item foi alterado.", "itens foram alterados.");
    if (result.rounded > 0)
        result.message += " " + countText(result.rounded,
                                          "valor tinha mais casas decimais do que a coluna aceita e foi arredondado.",
                                          "valores tinham mais casas decimais do que a coluna aceita e foram "
                                          "arredondados.");
    return result;
}

}  // namespace ofx::proposal
