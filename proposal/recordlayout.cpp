/*
 * Implements the record layout's helpers: the fill functions that build fixed-width written forms,
 * linear lookups of a field's row in the item and lot tables, storing of read text into the member
 * a row points to, and the number forms the writer uses. Every storeField overload goes through
 * one template that converts the text by the field's kind. A lot field goes to the header when its
 * inHeader member is set, otherwise to the lot itself.
 */
#include "proposal/recordlayout.h"

#include "text/numbers.h"

#include <cmath>

namespace ofx::proposal {

// --- text filling -------------------------------------------------------------------------------

void appendStrZeros(std::string& out, std::string_view text, int width)
{
    // Zeros are added only when the text is shorter than the width, and the text is never cut. For
    // example, "42" with width 5 gives "00042". A negative width adds nothing.
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<std::size_t>(width) - text.size(), '0');
    out += text;
}

void appendLRPad(std::string& out, std::string_view text, int width, char direction, char fill)
{
    // A width of zero or less becomes 0, so every text is then cut to empty.
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    // A text at least as long as the width is cut whatever the direction: "ABCDEF" with width 4
    // gives "ABCD".
    if (text.size() >= w) {
        out += text.substr(0, w);
        return;
    }
    // Only 'L' or 'l' fills in front; any other direction character fills after the text.
    const bool left = direction == 'L' || direction == 'l';
    if (left)
        out.append(w - text.size(), fill);
    out += text;
    if (!left)
        out.append(w - text.size(), fill);
}

std::string StrZeros(std::string_view text, int width)
{
    std::string out;
    appendStrZeros(out, text, width);
    return out;
}

std::string LRPad(std::string_view text, int width, char direction, char fill)
{
    std::string out;
    out.reserve(width > 0 ? static_cast<std::size_t>(width) : 0);
    appendLRPad(out, text, width, direction, fill);
    return out;
}

// --- the layout ---------------------------------------------------------------------------------

const ItemFieldLayout* itemFieldLayout(ItemField f)
{
    for (const ItemFieldLayout& l : itemLayout)
        if (l.field == f)
            return &l;
    return nullptr;
}

const LotFieldLayout* lotFieldLayout(LotField f)
{
    for (const LotFieldLayout& l : lotLayout)
        if (l.field == f)
            return &l;
    return nullptr;
}

// Maps the five item fields that carry lot values to their lot-line rows; every other item field
// gets null.
const LotFieldLayout* lotFieldLayout(ItemField f)
{
    switch (f) {
    case ItemField::TP_MODALIDADE: return lotFieldLayout(LotField::TP_MODALIDADE);
    case ItemField::AA_LICITACAO: return lotFieldLayout(LotField::AA_LICITACAO);
    case ItemField::NO_LICITACAO: return lotFieldLayout(LotField::NO_LICITACAO);
    case ItemField::NO_LOTE: return lotFieldLayout(LotField::NO_LOTE);
    case ItemField::DS_LOTE: return lotFieldLayout(LotField::DS_LOTE);
    default: return nullptr;
    }
}

// The item table is tried first, then the lot table for an item's lot values. A numeric field's
// size is 0 in both tables.
int fieldSize(ItemField f)
{
    if (const ItemFieldLayout* l = itemFieldLayout(f))
        return l->size;
    if (const LotFieldLayout* l = lotFieldLayout(f))
        return l->size;
    return 0;
}

FilledText heldText(std::string_view text, int size)
{
    // A size of zero or less leaves the text uncut.
    if (size > 0 && text.size() > static_cast<std::size_t>(size))
        text = text.substr(0, static_cast<std::size_t>(size));
    // An empty text is held as a default FilledText, which is an empty field.
    if (text.empty())
        return {};
    return FilledText::of(text);
}

namespace {

template <class Row>
void store(Row& row, const Member<Row>& m, FieldKind kind, int size, std::string_view text)
{
    switch (kind) {
    case FieldKind::Text:
        row.*m.text = heldText(text, size);
        break;
    case FieldKind::Integer: {
        // "0000-2,5" becomes "-2,5" before parsing. An empty text gives an empty optional, not
        // zero.
        text = withoutZerosBeforeSign(text);
        row.*m.integer = text.empty() ? std::nullopt : std::optional<std::int32_t>(num::parseInteger(text));
        break;
    }
    case FieldKind::Decimal: {
        text = withoutZerosBeforeSign(text);
        row.*m.decimal = text.empty() ? std::nullopt : std::optional<double>(num::parseDecimal(text));
        break;
    }
    }
}

}  // namespace

void storeField(Item& item, const ItemFieldLayout& f, std::string_view text)
{
    store(item, f.member, f.kind, f.size, text);
}

void storeField(LotHeader& header, const LotFieldLayout& f, std::string_view text)
{
    store(header, f.inHeader, f.kind, f.size, text);
}

void storeField(Lot& lot, const LotFieldLayout& f, std::string_view text)
{
    // The header is chosen when any inHeader member is set, which is fields 1 to 5 in lotLayout;
    // otherwise the lot's own member is used.
    if (f.inHeader.text || f.inHeader.integer || f.inHeader.decimal)
        store(lot.header, f.inHeader, f.kind, f.size, text);
    else
        store(lot, f.inLot, f.kind, f.size, text);
}

// --- number forms -------------------------------------------------------------------------------

std::string valueForm(double value) { return num::valueForm(value); }

std::string_view withoutZerosBeforeSign(std::string_view text)
{
    const auto firstNonZero = text.find_first_not_of('0');
    // Only zeros directly followed by '-' are dropped; "000123" and "0000" come back unchanged.
    if (firstNonZero != std::string_view::npos && firstNonZero > 0 && text[firstNonZero] == '-')
        return text.substr(firstNonZero);
    return text;
}

std::string quantityForm(std::string_view quantityText)
{
    std::string digits;
    digits.reserve(quantityText.size());
    // Every dot is removed after the sign step: "1.234,5" becomes "1234,5" before conversion.
    for (const char c : withoutZerosBeforeSign(quantityText))
        if (c != '.')
            digits += c;
    // An empty or all-blank quantity writes the zero value form instead of failing conversion.
    if (digits.find_first_not_of(' ') == std::string::npos)  // empty, or blanks only
        return valueForm(0.0);
    return valueForm(num::parseDecimal(digits));
}

std::string percentageForm(double value)
{
    if (!std::isfinite(value))
        throw num::ConversionError("O percentual " + num::shortestDecimal(value) + " não pode ser gravado no arquivo");
    return num::formatPattern(value, "##0.0000");
}

std::string lotNumberForm(std::int32_t lotNumber) { return num::formatPattern(lotNumber, "#00000"); }

}  // namespace ofx::proposal
