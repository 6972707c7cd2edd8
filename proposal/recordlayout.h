#pragma once
// The exchange file's record layout, one table per kind of line: each field in its order on the
// line, the member or variable it is read into and written from, the width and fill of its
// written form, and whether it is a number or a text. The reader (exchangereader.h), the loader,
// the writer (exchangewriter.h) and the plain data's field sizes all take fields, kinds, widths
// and fills from here; nothing else spells them out.
//
// Also here: the two text-filling functions of the written forms, and the number forms.
#include "proposal/processvariables.h"
#include "proposal/proposal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ofx::proposal {

// --- text filling ---------------------------------------------------------------------------

// "0" put in front up to width; a text of the width or longer is returned whole (never cut).
std::string StrZeros(std::string_view text, int width);

// Exactly width characters: fill in front when direction, upper-cased, is 'L', otherwise after;
// a text of the width or longer is cut to its first width characters, whatever the direction.
std::string LRPad(std::string_view text, int width, char direction, char fill);

// The same two, appending to out (what the writer uses, so that a line is built in one buffer).
void appendStrZeros(std::string& out, std::string_view text, int width);
void appendLRPad(std::string& out, std::string_view text, int width, char direction, char fill);

// --- the layout -----------------------------------------------------------------------------

// How a field's text is filled when written.
enum class Fill {
    AsHeld,     // written unchanged
    Zeros,      // StrZeros(text, width): zeros in front, a longer text whole
    Blanks,     // LRPad(text, width, 'R', ' '): blanks after, a longer text cut
    ZerosCut,   // LRPad(text, width, 'L', '0'): zeros in front, a longer text cut
};

// What a lot or item field is written from, and in which form (before filling).
enum class Form {
    Cell,        // the member: a text as held, an integer's decimal text
    Quantity,    // quantityForm of the QT_ITEM text
    Value,       // valueForm of the decimal (an empty one as zero)
    Percentage,  // percentageForm of the decimal (an empty one as zero)
    LotNumber,   // the item's lot number in lot-number form (not the item's own member)
    PricingFlag, // the process variable vFlVlrPerc (not the lot's own member)
};

// What a field holds. Texts keep at most their field's size in characters (a longer text is cut
// when stored; an empty one is an empty field); numbers are converted when read (num::parseInteger,
// num::parseDecimal; an empty text is an empty field).
enum class FieldKind { Text, Integer, Decimal };

// The member a field is held in, of the kind of the field: exactly one is set.
template <class Row>
struct Member {
    FilledText Row::*text = nullptr;
    std::optional<std::int32_t> Row::*integer = nullptr;
    std::optional<double> Row::*decimal = nullptr;
};

// A field of a lot line: fields 1 to 5 are held in the lot's header (the lot values every item
// read after it carries too), fields 6 and 7 in the lot itself.
struct LotFieldLayout {
    LotField field;
    FieldKind kind;
    int size;   // texts: the most characters held; 0 for numbers
    Fill fill;
    int width;  // of the written form; 0 for AsHeld
    Form form;
    std::string ProcessVariables::*variable;  // the variable the field is read into as well
    Member<LotHeader> inHeader;
    Member<Lot> inLot;
    constexpr bool numeric() const { return kind != FieldKind::Text; }
};

// A field of an item line, held in the item.
struct ItemFieldLayout {
    ItemField field;
    FieldKind kind;
    int size;
    Fill fill;
    int width;
    Form form;
    Member<Item> member;
    constexpr bool numeric() const { return kind != FieldKind::Text; }
};

// Texts the window holds outside the proposal and the variables, written into the participant line.
struct ProposalTexts {
    std::string validity;      // edtValidade's text: participant field 19 ("" when empty)
    std::string deadline;      // edtProposta's text: participant field 20
    std::string observations;  // mmObs's text: participant field 24
};

// A field of the participant line: the process variable it is read into (null: field 24, read
// into the observations memo) and what it is written from: the window's text when text is set,
// otherwise the same variable. All participant fields are texts.
struct ParticipantFieldLayout {
    std::string_view name;
    std::string ProcessVariables::*variable;
    std::string ProposalTexts::*text;
    Fill fill;
    int width;
};

// Participant line (kind "C").
inline constexpr std::array<ParticipantFieldLayout, 24> participantLayout{{
    {"vCdFornecedor", &ProcessVariables::vCdFornecedor, nullptr, Fill::Zeros, 8},
    {"vNmFornecedor", &ProcessVariables::vNmFornecedor, nullptr, Fill::Blanks, 50},
    {"vCpfCnpj", &ProcessVariables::vCpfCnpj, nullptr, Fill::AsHeld, 0},
    {"vEndereco", &ProcessVariables::vEndereco, nullptr, Fill::Blanks, 50},
    {"vNumero", &ProcessVariables::vNumero, nullptr, Fill::ZerosCut, 10},
    {"vBairro", &ProcessVariables::vBairro, nullptr, Fill::Blanks, 50},
    {"vCEP", &ProcessVariables::vCEP, nullptr, Fill::Blanks, 10},
    {"vCidade", &ProcessVariables::vCidade, nullptr, Fill::Blanks, 50},
    {"vUF", &ProcessVariables::vUF, nullptr, Fill::AsHeld, 0},
    {"vCriterio", &ProcessVariables::vCriterio, nullptr, Fill::Blanks, 20},
    {"vAvaliacao", &ProcessVariables::vAvaliacao, nullptr, Fill::Blanks, 20},
    {"vLocalAbertura", &ProcessVariables::vLocalAbertura, nullptr, Fill::Blanks, 70},
    {"vDtAbertura", &ProcessVariables::vDtAbertura, nullptr, Fill::AsHeld, 0},
    {"vHoraAbertura", &ProcessVariables::vHoraAbertura, nullptr, Fill::AsHeld, 0},
    {"vDtEntrega", &ProcessVariables::vDtEntrega, nullptr, Fill::AsHeld, 0},
    {"vHoraEntrega", &ProcessVariables::vHoraEntrega, nullptr, Fill::AsHeld, 0},
    {"vCondPagto", &ProcessVariables::vCondPagto, nullptr, Fill::Blanks, 100},
    {"vObjeto", &ProcessVariables::vObjeto, nullptr, Fill::Blanks, 300},
    {"vDtValidade", &ProcessVariables::vDtValidade, &ProposalTexts::validity, Fill::AsHeld, 0},
    {"vDtPrazo", &ProcessVariables::vDtPrazo, &ProposalTexts::deadline, Fill::AsHeld, 0},
    {"vUgEstado", &ProcessVariables::vUgEstado, nullptr, Fill::Blanks, 50},
    {"vUgCidade", &ProcessVariables::vUgCidade, nullptr, Fill::Blanks, 50},
    {"vUgCNPJ", &ProcessVariables::vUgCNPJ, nullptr, Fill::AsHeld, 0},
    {"mmObs", nullptr, &ProposalTexts::observations, Fill::Blanks, 300},
}};

// Lot line (kind "H"). Read into its variable and then into a new lot; the first five fields
// also make the header of the items read after it.
inline constexpr std::array<LotFieldLayout, 7> lotLayout{{
    {LotField::TP_MODALIDADE, FieldKind::Text, 20, Fill::Blanks, 20, Form::Cell, &ProcessVariables::vTpModalidade,
     {.text = &LotHeader::modality}, {}},
    {LotField::AA_LICITACAO, FieldKind::Integer, 0, Fill::AsHeld, 0, Form::Cell, &ProcessVariables::vAnoLicitacao,
     {.integer = &LotHeader::year}, {}},
    {LotField::NO_LICITACAO, FieldKind::Integer, 0, Fill::Zeros, 5, Form::Cell, &ProcessVariables::vNoLicitacao,
     {.integer = &LotHeader::process}, {}},
    {LotField::NO_LOTE, FieldKind::Integer, 0, Fill::Zeros, 5, Form::Cell, &ProcessVariables::vNoLote,
     {.integer = &LotHeader::number}, {}},
    {LotField::DS_LOTE, FieldKind::Text, 100, Fill::Blanks, 100, Form::Cell, &ProcessVariables::vDsLote,
     {.text = &LotHeader::description}, {}},
    {LotField::MM_DESCRICAO, FieldKind::Text, 50, Fill::Blanks, 50, Form::Cell, &ProcessVariables::vMmDescricao,
     {}, {.text = &Lot::memo}},
    {LotField::FL_VLRPERC, FieldKind::Text, 1, Fill::AsHeld, 0, Form::PricingFlag, &ProcessVariables::vFlVlrPerc,
     {}, {.text = &Lot::pricingFlag}},
}};

// How many of the lot line's fields make the header items carry.
inline constexpr std::size_t lotFieldsOnItems = 5;

// Item line (any other kind; written as "A"). CD_LCTO is read from field 10, which is written from
// the lot's number.
inline constexpr std::array<ItemFieldLayout, 10> itemLayout{{
    {ItemField::CD_ITEM, FieldKind::Integer, 0, Fill::Zeros, 6, Form::Cell, {.integer = &Item::code}},
    {ItemField::DS_ITEM, FieldKind::Text, 2000, Fill::Blanks, 2000, Form::Cell, {.text = &Item::description}},
    {ItemField::QT_ITEM, FieldKind::Text, 100, Fill::Zeros, 17, Form::Quantity, {.text = &Item::quantity}},
    {ItemField::VL_UNITARIO, FieldKind::Decimal, 0, Fill::Zeros, 17, Form::Value, {.decimal = &Item::unitValue}},
    {ItemField::VL_TOTAL, FieldKind::Decimal, 0, Fill::Zeros, 17, Form::Value, {.decimal = &Item::total}},
    {ItemField::UN_MEDIDA, FieldKind::Text, 9, Fill::Blanks, 9, Form::Cell, {.text = &Item::unit}},
    {ItemField::DS_MARCA, FieldKind::Text, 40, Fill::Blanks, 40, Form::Cell, {.text = &Item::brand}},
    {ItemField::PERC_DESC, FieldKind::Decimal, 0, Fill::Zeros, 8, Form::Percentage, {.decimal = &Item::discount}},
    {ItemField::VLR_DESC, FieldKind::Decimal, 0, Fill::Zeros, 17, Form::Value, {.decimal = &Item::discountValue}},
    {ItemField::CD_LCTO, FieldKind::Integer, 0, Fill::AsHeld, 0, Form::LotNumber, {.integer = &Item::entry}},
}};

inline constexpr int participantFieldCount = static_cast<int>(participantLayout.size());
inline constexpr int lotFieldCount = static_cast<int>(lotLayout.size());
inline constexpr int itemFieldCount = static_cast<int>(itemLayout.size());

// The layout of an item line's field; null for the five lot values (lotFieldLayout has them).
const ItemFieldLayout* itemFieldLayout(ItemField f);
// The layout of a lot line's field, also of an item's lot value (ItemField::TP_MODALIDADE to
// DS_LOTE); null for the four lot fields the file has no field for.
const LotFieldLayout* lotFieldLayout(LotField f);
const LotFieldLayout* lotFieldLayout(ItemField f);
// The most characters a text field holds (0 for a number or a field the file does not have).
int fieldSize(ItemField f);

// Stores a field's text as read (or typed) into its member, converted by the field's kind: a text
// cut to the field's size, an empty text an empty field; a number with the zeros the writer puts
// before a minus sign taken off (withoutZerosBeforeSign). Throws num::ConversionError for a
// number that does not convert, with nothing stored.
void storeField(Item& item, const ItemFieldLayout& f, std::string_view text);
void storeField(LotHeader& header, const LotFieldLayout& f, std::string_view text);  // fields 1-5
void storeField(Lot& lot, const LotFieldLayout& f, std::string_view text);
// A text cut to size characters (0: not cut) as a text field holds it.
FilledText heldText(std::string_view text, int size);

// --- number forms ---------------------------------------------------------------------------

// Value form: 12 significant digits, 4 decimals, "," ("10,0000"); ConversionError for an integer
// part of more than 12 digits or a value that is not finite.
std::string valueForm(double value);
// Quantity form: every "." removed, converted with "," as decimal separator, then the value form;
// an empty text is zero. ConversionError for a text that does not convert ("1,5 kg").
std::string quantityForm(std::string_view quantityText);
// Percentage form "##0.0000": 7.5 -> "7,5000". ConversionError when not finite.
std::string percentageForm(double value);
// Lot-number form "#00000": 3 -> "00003".
std::string lotNumberForm(std::int32_t lotNumber);

// A number as the writer zero-fills it: the zeros go in front of the sign ("0000000000-2,5000").
// Returns the text from the sign on when it has that shape, else the text unchanged, so that every
// number the writer writes reads back (also the quantity, which is converted when written).
std::string_view withoutZerosBeforeSign(std::string_view text);

}  // namespace ofx::proposal
