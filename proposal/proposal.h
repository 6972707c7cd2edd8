#pragma once
// The proposal as plain data: the lots and the items of an exchange file, in reading order, each
// field of a line as a member. Standard C++ only.
//
// Texts are CP1252. A text is held without the blanks that fill it to its field's width (a
// description is blank-filled to 2,000 characters in the file) and with the count of those
// blanks, so that it can still be given back exactly as read. A text that is empty, blanks
// included, is what the file calls an empty field (null in the JSON of `verificar`).
// Numbers that a line may leave empty are optionals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::proposal {

// --- fields by name ----------------------------------------------------------------------------
// The names of the old tables' columns, which the report's template, the item order of printing
// and the JSON of `verificar` use. Lots: 11 fields, items: 15, in these orders.

enum class LotField {
    TP_MODALIDADE, AA_LICITACAO, NO_LICITACAO, NO_LOTE, DS_LOTE, MM_DESCRICAO, FL_VLRPERC,
    CD_FORNECEDOR, NM_FORNECEDOR, DT_ENTREGA, TP_AVALIACAO,  // never filled: always empty
};
enum class ItemField {
    TP_MODALIDADE, AA_LICITACAO, NO_LICITACAO, NO_LOTE, DS_LOTE, CD_ITEM, CD_LCTO, DS_ITEM, QT_ITEM,
    VL_UNITARIO, VL_TOTAL, UN_MEDIDA, DS_MARCA, PERC_DESC, VLR_DESC,
};
inline constexpr int lotFieldTotal = 11;
inline constexpr int itemFieldTotal = 15;

struct FilledText {
    std::string text;          // without trailing blanks
    std::uint32_t blanks = 0;  // the trailing blanks it had

    // Splits a text as read (or typed) into its characters and its trailing blanks.
    static FilledText of(std::string_view full);
    // The text with its trailing blanks, as read.
    std::string full() const { return text + std::string(blanks, ' '); }
    // No character at all, not even a blank: an empty field.
    bool isNull() const { return text.empty() && blanks == 0; }
    friend bool operator==(const FilledText&, const FilledText&) = default;
};

// The lot values every item carries: those of the lot line read before it (fields 1 to 5 of a
// lot line).
struct LotHeader {
    FilledText modality;                 // TP_MODALIDADE
    std::optional<std::int32_t> year;    // AA_LICITACAO
    std::optional<std::int32_t> process; // NO_LICITACAO
    std::optional<std::int32_t> number;  // NO_LOTE: links items to their lot
    FilledText description;              // DS_LOTE
};

// A lot line (kind "H").
struct Lot {
    LotHeader header;
    FilledText memo;         // MM_DESCRICAO
    FilledText pricingFlag;  // FL_VLRPERC
};

// An item line.
struct Item {
    std::uint32_t header = 0;  // index into Proposal::headers: the lot values it was read under
    std::optional<std::int32_t> code;   // CD_ITEM
    std::optional<std::int32_t> entry;  // CD_LCTO ("Lançamento")
    FilledText description;             // DS_ITEM
    FilledText quantity;                // QT_ITEM: the file's text, not a number
    std::optional<double> unitValue;    // VL_UNITARIO
    std::optional<double> total;        // VL_TOTAL
    FilledText unit;                    // UN_MEDIDA
    FilledText brand;                   // DS_MARCA
    std::optional<double> discount;     // PERC_DESC
    std::optional<double> discountValue;// VLR_DESC
};

// Everything read from a file's lot and item lines. The participant line goes into the process
// variables (processvariables.h) and the window's entries.
struct Proposal {
    std::vector<Lot> lots;           // in reading order
    std::vector<LotHeader> headers;  // the lot values items were read under, one per lot line read
                                     // (and one first, from the variables, when an item comes
                                     // before any lot line)
    std::vector<Item> items;         // in reading order

    const LotHeader& headerOf(const Item& item) const { return headers[item.header]; }
    std::optional<std::int32_t> lotOf(const Item& item) const { return headerOf(item).number; }

    // The positions in `items` of the items of one lot number, by ascending code (an item without
    // a code first), equal codes in reading order: how a lot is shown and written. None for no
    // number (a lot without a number has no items).
    std::vector<std::size_t> itemsOfLot(std::optional<std::int32_t> lotNumber) const;
    // Every item's position, ordered by the fields given (each ascending; an empty field first;
    // texts bytewise as read, blanks included), equal keys in reading order. {CD_ITEM}: every
    // item by code, as `verificar --json` lists them; the report's order ("NO_LOTE;CD_ITEM").
    std::vector<std::size_t> itemsOrderedBy(const std::vector<ItemField>& keys) const;
};

std::string_view fieldName(LotField f);
std::string_view fieldName(ItemField f);
// The field of that name, letter case ignored; nothing when there is none.
std::optional<ItemField> itemFieldNamed(std::string_view name);

// One field's value as read: nothing (an empty field), a text (CP1252, with its fill blanks, or
// without them when asked), a whole number or a decimal.
struct FieldValue {
    enum class Kind { Null, Text, Integer, Decimal } kind = Kind::Null;
    std::string text;
    std::int32_t integer = 0;
    double decimal = 0;
};
FieldValue lotFieldValue(const Lot& lot, LotField f);
FieldValue itemFieldValue(const Proposal& p, const Item& item, ItemField f, bool withBlanks = true);

}  // namespace ofx::proposal
