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

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// An item line the writer leaves out (a blank line of the original file): no code, no description.
bool isBlankItem(const Item& item) { return !item.code && item.description.text.empty(); }

// --- export --------------------------------------------------------------------------------

void appendCell(std::string& out, std::string_view utf8)
{
    if (utf8.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A text that a spreadsheet would take for a formula ("=WEBSERVICE(...)", "-Caneta", "@SOMA(...)")
// gets a blank in front: it stays a text there (the import drops blanks around a brand).
std::string asText(std::string utf8)
{
    if (!utf8.empty() && std::string_view("=+-@").find(utf8.front()) != std::string_view::npos)
        utf8.insert(utf8.begin(), ' ');
    return utf8;
}

std::string textCell(const FilledText& t) { return asText(text::cp1252ToUtf8(t.text)); }

std::string integerCell(const std::optional<std::int32_t>& i) { return i ? std::to_string(*i) : std::string(); }

// Four decimals, no thousands points: the file's own value form, which a spreadsheet set to
// Portuguese reads as a number.
std::string numberCell(const std::optional<double>& v)
{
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
    if (tabs > semicolons && tabs >= commas)
        return '\t';
    if (commas > semicolons && commas > tabs)
        return ',';
    return ';';
}

// Blanks, tabs and no-break spaces around a cell's text.
std::string_view cellText(std::string_view s)
{
    constexpr std::string_view nbsp = "\xC2\xA0";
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

// A CP1252 letter in lower case without its accent; anything else as it is.
char foldedLetter(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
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

// --- import --------------------------------------------------------------------------------

// A refusal of the import, with the CSV line it names (UTF-8).
struct Refusal : std::runtime_error {
    Refusal(long line, const std::string& what) : std::runtime_error(what), line(line) {}
    long line;
};

[[noreturn]] void refuse(long line, const std::string& reason)
{
    throw Refusal(line, "Linha " + std::to_string(line) + " da planilha: " + reason);
}

// The columns the import reads, by caption.
enum Col { Lot, Code, Brand, UnitValue, Discount, ColCount };
constexpr std::array<std::string_view, ColCount> importCaptions{"Lote", "Código", "Marca", "Valor unitário",
                                                                 "% Desc."};

// A lot number or item code in a cell: a whole number (the file may hold negative ones).
std::optional<std::int32_t> wholeNumber(std::string_view cell)
{
    const num::TypedNumber n = num::readTypedNumber(cell);
    if (!n.number)
        return std::nullopt;
    const std::size_t comma = n.plain.find(',');
    if (comma != std::string::npos && n.plain.find_first_not_of('0', comma + 1) != std::string::npos)
        return std::nullopt;
    if (n.value > 2147483647.0 || n.value < -2147483648.0)
        return std::nullopt;
    return static_cast<std::int32_t>(n.value);
}

// Whether two values are the same in the file, which holds them with four decimals.
bool sameInFile(double a, double b)
{
    try {
        return num::valueForm(a) == num::valueForm(b);
    } catch (const num::ConversionError&) {
        return a == b;
    }
}

std::string shownNumber(double v)
{
    try {
        return num::valueForm(v);
    } catch (const num::ConversionError&) {
        return num::shortestDecimal(v);
    }
}

using ItemKey = std::pair<std::int32_t, std::optional<std::int32_t>>;  // lot, code (none: no code)

std::string itemName(const ItemKey& key)
{
    return key.second ? "item " + std::to_string(*key.second) + " do lote " + std::to_string(key.first)
                      : "item sem código do lote " + std::to_string(key.first);
}

struct Change {
    long line = 0;
    std::string item;  // "item 3 do lote 1", for a message
    std::size_t position = 0;  // in Proposal::items
    std::optional<std::string> brand;  // CP1252
    std::optional<double> value;       // the unit value or the discount, by the mode
};

struct Plan {
    std::vector<Change> changes;
    int rounded = 0;
};

class Importer {
public:
    Importer(const CsvText& csv, const Proposal& proposal, PricingMode mode) : csv_(csv), p_(proposal), mode_(mode)
    {
        for (const ofx::proposal::Lot& lot : p_.lots)
            if (lot.header.number)
                lots_.insert(*lot.header.number);
        // Items of the same lot and code in reading order.
        for (std::size_t i = 0; i < p_.items.size(); ++i) {
            const Item& item = p_.items[i];
            const auto lot = p_.lotOf(item);
            if (!lot || isBlankItem(item))
                continue;
            slots_[{*lot, item.code}].push_back(i);
        }
        brandSize_ = fieldSize(ItemField::DS_MARCA);
    }

    Plan plan()
    {
        findColumns();
        Plan plan;
        for (std::size_t r = 1; r < csv_.rows.size(); ++r)
            planRow(csv_.rows[r], plan);
        return plan;
    }

private:
    void findColumns()
    {
        const CsvText::Row& captions = csv_.rows.front();
        for (std::size_t i = 0; i < captions.cells.size(); ++i) {
            const std::string caption = foldedCaption(captions.cells[i]);
            for (int k = 0; k < ColCount; ++k) {
                if (caption != foldedCaption(importCaptions[static_cast<std::size_t>(k)]))
                    continue;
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
        if (column_[Brand] < 0 && column_[UnitValue] < 0 && column_[Discount] < 0)
            refuse(captions.line, "não há coluna de Marca, Valor unitário ou % Desc." + expected);
    }

    std::string_view cell(const CsvText::Row& row, Col k) const
    {
        const int i = column_[k];
        if (i < 0 || static_cast<std::size_t>(i) >= row.cells.size())
            return {};
        return cellText(row.cells[static_cast<std::size_t>(i)]);
    }

    void planRow(const CsvText::Row& row, Plan& plan)
    {
        const long line = row.line;
        bool anything = false;
        for (int k = 0; k < ColCount; ++k)
            anything = anything || !cell(row, static_cast<Col>(k)).empty();
        if (!anything)
            return;  // a blank row, or one with notes or sums in other columns

        const std::string_view lotText = cell(row, Lot);
        if (lotText.empty())
            refuse(line, "falta o número do lote.");
        const auto lot = wholeNumber(lotText);
        if (!lot)
            refuse(line, "o lote \"" + std::string(lotText) + "\" não é um número.");
        if (!lots_.count(*lot))
            refuse(line, "o lote " + std::to_string(*lot) + " não existe no arquivo da proposta.");
        const std::string_view codeText = cell(row, Code);
        std::optional<std::int32_t> code;
        if (!codeText.empty()) {
            code = wholeNumber(codeText);
            if (!code)
                refuse(line, "o código do item \"" + std::string(codeText) + "\" não é um número.");
        }
        const ItemKey key{*lot, code};
        const auto found = slots_.find(key);
        if (found == slots_.end())
            refuse(line, "o " + itemName(key) + " não existe no arquivo da proposta.");
        std::size_t& used = used_[key];
        if (used >= found->second.size()) {
            const std::size_t count = found->second.size();
            refuse(line, "a planilha tem mais linhas do " + itemName(key) + " do que o arquivo da proposta, que tem "
                             + std::to_string(count) + (count == 1 ? " item" : " itens") + " com esse código.");
        }
        const std::size_t position = found->second[used++];
        const Item& held = p_.items[position];
        const std::string where = "no " + itemName(key) + ", ";

        Change change{line, itemName(key), position, std::nullopt, std::nullopt};
        const Col own = mode_ == PricingMode::Price ? UnitValue : Discount;
        const Col other = own == UnitValue ? Discount : UnitValue;
        const std::optional<double>& ownValue = own == UnitValue ? held.unitValue : held.discount;
        const std::optional<double>& otherValue = own == UnitValue ? held.discount : held.unitValue;

        // The other mode's column belongs to the public body (or is not used): it may only repeat
        // what the file holds.
        if (const std::string_view t = cell(row, other); !t.empty()) {
            const double value = number(line, where, other, t, nullptr);
            const double inFile = otherValue.value_or(0.0);  // an empty value is written as zero
            if (!sameInFile(value, inFile))
                refuse(line, where + std::string(mode_ == PricingMode::Price
                                                     ? "a coluna \"% Desc.\" não é preenchida no modo de preço"
                                                     : "o valor unitário é do órgão público no modo de desconto")
                                 + ", e a planilha tem " + shownNumber(value) + " onde o arquivo tem "
                                 + shownNumber(inFile) + ".");
        }
        if (const std::string_view t = cell(row, own); !t.empty()) {
            bool rounded = false;
            const double value = number(line, where, own, t, &rounded);
            if (rounded)
                ++plan.rounded;
            if (!sameInFile(value, ownValue.value_or(0.0)))
                change.value = value;
        }
        // A brand as the file holds it passes whatever it holds (the export writes it as it is).
        const std::string heldBrand = text::cp1252ToUtf8(held.brand.full());
        if (const std::string_view t = cell(row, Brand); !t.empty() && t != cellText(heldBrand)) {
            std::string brand = text::utf8ToCp1252(t);
            if (text::cp1252ToUtf8(brand) != t)
                refuse(line, where + "a marca \"" + std::string(t)
                                 + "\" tem caracteres que o arquivo da proposta não aceita.");
            if (std::any_of(brand.begin(), brand.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
                refuse(line, where + "a marca \"" + std::string(t) + "\" tem quebras de linha ou tabulações.");
            if (static_cast<int>(brand.size()) > brandSize_)
                refuse(line, where + "a marca \"" + std::string(t) + "\" tem " + std::to_string(brand.size())
                                 + " caracteres; o campo aceita no máximo " + std::to_string(brandSize_) + ".");
            change.brand = std::move(brand);
        }
        if (change.brand || change.value)
            plan.changes.push_back(std::move(change));
    }

    // A number of the unit value or discount column, read as one typed into the grid's cell for
    // that column and held to what the cell takes.
    double number(long line, const std::string& where, Col k, std::string_view t, bool* rounded) const
    {
        const std::string column = "coluna \"" + std::string(importCaptions[k]) + "\": ";
        const num::TypedNumber typed = num::readTypedNumber(t);
        if (!typed.number)
            refuse(line, where + column + num::typedNumberHint(t));
        const PriceField field = k == UnitValue ? PriceField::UnitValue : PriceField::Discount;
        const num::RoundedNumber r = num::roundTypedNumber(typed, priceDecimals(field));
        if (rounded)
            *rounded = r.rounded;
        switch (checkPrice(field, typed.negative, r.number.integerDigits, r.number.value)) {
        case PriceCheck::Fits:
        case PriceCheck::NotANumber:
            break;
        case PriceCheck::Negative:
            refuse(line, where + column + "\"" + std::string(t) + "\" é negativo; o arquivo da proposta não aceita "
                                                                   "valores negativos.");
        case PriceCheck::TooManyDigits:
            refuse(line, where + column + "\"" + std::string(t)
                             + "\" tem mais de 12 dígitos na parte inteira; o arquivo da proposta não o aceita.");
        case PriceCheck::DiscountAboveLimit:
            refuse(line, where + column + "o percentual de desconto " + num::shortestDecimal(r.number.value)
                             + " passa de 100%. Informe um desconto de 0 a 100.");
        }
        return r.number.value;
    }

    const CsvText& csv_;
    const Proposal& p_;
    const PricingMode mode_;
    std::set<std::int32_t> lots_;
    std::map<ItemKey, std::vector<std::size_t>> slots_;
    std::map<ItemKey, std::size_t> used_;
    int brandSize_ = 0;
    std::array<int, ColCount> column_{-1, -1, -1, -1, -1};
};

std::string countText(int n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string exportItemsCsv(const Proposal& proposal)
{
    const LotRuns runs(proposal);
    std::string out(byteOrderMark);
    const auto endRow = [&out] {
        out.back() = '\r';
        out += '\n';
    };
    for (const std::string_view caption : spreadsheetCaptions) {
        appendCell(out, caption);
        out += ';';
    }
    endRow();
    std::set<std::int32_t> written;
    for (const ofx::proposal::Lot& l : proposal.lots) {
        const auto lot = l.header.number;
        if (!lot || !written.insert(*lot).second)
            continue;  // a lot without a number has no items; a repeated number's items went already
        const auto [first, end] = runs.run(*lot);
        for (std::size_t k = first; k < end; ++k) {
            const Item& item = proposal.items[runs.order()[k]];
            if (isBlankItem(item))
                continue;
            const std::string cells[] = {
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
            for (const std::string& cell : cells) {
                appendCell(out, cell);
                out += ';';
            }
            endRow();
        }
    }
    return out;
}

CsvText readCsv(std::string_view bytes)
{
    CsvText csv;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        csv.error = "A planilha foi salva em UTF-16. Salve-a como CSV em UTF-8 (ou no conjunto de caracteres "
                    "do Windows, Europa Ocidental).";
        return csv;
    }
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    const std::string t = text::isUtf8(bytes) ? std::string(bytes) : text::cp1252ToUtf8(bytes);
    csv.separator = findSeparator(t);

    long line = 1;
    CsvText::Row row{line, {}};
    std::string cell;
    bool cellStart = true;   // nothing of the current cell read yet
    bool rowContent = false; // the current row has a cell or a separator
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        const char c = t[i];
        if (cellStart && c == '"') {
            const long opened = line;
            bool closed = false;
            for (++i; i < n; ++i) {
                if (t[i] == '"') {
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
            if (!closed) {
                csv.errorLine = opened;
                csv.error = "Linha " + std::to_string(opened)
                            + " da planilha: um campo começa com aspas que não se fecham até o fim do arquivo.";
                return csv;
            }
            cellStart = false;
            rowContent = true;
        } else if (c == csv.separator) {
            row.cells.push_back(std::move(cell));
            cell.clear();
            cellStart = true;
            rowContent = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            row.cells.push_back(std::move(cell));
            cell.clear();
            csv.rows.push_back(std::move(row));
            i += c == '\r' && i + 1 < n && t[i + 1] == '\n' ? 2 : 1;
            ++line;
            row = CsvText::Row{line, {}};
            cellStart = true;
            rowContent = false;
        } else {
            cell += c;
            cellStart = false;
            rowContent = true;
            ++i;
        }
    }
    if (rowContent) {  // the last row without a line break after it
        row.cells.push_back(std::move(cell));
        csv.rows.push_back(std::move(row));
    }
    csv.ok = true;
    return csv;
}

std::optional<std::string> readSpreadsheetFile(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = "Não foi possível ler a planilha \"" + text::pathToUtf8(path) + "\".";
        return std::nullopt;
    }
    return bytes;
}

std::string foldedCaption(std::string_view utf8)
{
    // Accents written as combining marks (U+0300 to U+036F, as some systems decompose them)
    // go first; the letters they sat on stay.
    std::string composed;
    composed.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if ((b == 0xCC && next >= 0x80 && next <= 0xBF) || (b == 0xCD && next >= 0x80 && next <= 0xAF)) {
            ++i;
            continue;
        }
        composed += utf8[i];
    }
    std::string folded = text::utf8ToCp1252(cellText(composed));
    for (char& c : folded)
        c = foldedLetter(static_cast<unsigned char>(c));
    return text::cp1252ToUtf8(folded);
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
    if (csv.rows.empty()) {
        result.message = "A planilha está vazia.";
        return result;
    }

    Plan plan;
    try {
        Importer importer(csv, proposal, mode);
        plan = importer.plan();
    } catch (const Refusal& refusal) {
        result.csvLine = refusal.line;
        result.message = refusal.what();
        return result;
    }

    // A failure on the way (a quantity that is no number, a total too large for the file) puts
    // back every item already changed.
    struct Before {
        std::size_t position;
        FilledText brand;
        std::optional<double> unitValue, discount, total;
    };
    std::vector<Before> before;
    before.reserve(plan.changes.size());
    const Change* current = nullptr;
    try {
        for (const Change& change : plan.changes) {
            current = &change;
            Item& item = proposal.items[change.position];
            before.push_back({change.position, item.brand, item.unitValue, item.discount, item.total});
            if (change.brand)
                item.brand = heldText(*change.brand, fieldSize(ItemField::DS_MARCA));
            if (change.value)
                (mode == PricingMode::Price ? item.unitValue : item.discount) = *change.value;
            recomputeItemTotal(item);
            num::valueForm(item.total.value_or(0.0));  // a total the file cannot hold fails here
        }
    } catch (const std::exception& error) {
        for (auto b = before.rbegin(); b != before.rend(); ++b) {
            Item& item = proposal.items[b->position];
            item.brand = std::move(b->brand);
            item.unitValue = b->unitValue;
            item.discount = b->discount;
            item.total = b->total;
        }
        result.csvLine = current ? current->line : 0;
        result.message = "Linha " + std::to_string(result.csvLine) + " da planilha: no "
                         + (current ? current->item : std::string("item")) + ", o total não pode ser calculado: "
                         + error.what() + ".";
        return result;
    }

    result.ok = true;
    result.changed = static_cast<int>(plan.changes.size());
    result.rounded = plan.rounded;
    for (const Before& b : before)
        result.items.push_back(b.position);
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
