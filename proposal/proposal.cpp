/*
 * Holds the proposal's field-name tables, the comparisons behind item ordering, and the extraction
 * of one field as a FieldValue. Lot fields of an item are always read through Proposal::headerOf,
 * so items are sorted and reported by the lot values they were read under. Both sort methods
 * collect item positions and stable-sort them, so items with equal keys keep their reading order.
 * FilledText::of is the one place that splits a text into its characters and trailing blanks, and
 * compareTexts compares texts as if those blanks were still there.
 */
#include "proposal/proposal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ofx::proposal {

namespace {

// The order must match LotField, because fieldName indexes this table by the enum's value.
constexpr std::array<std::string_view, lotFieldTotal> lotFieldNames{
    "TP_MODALIDADE", "AA_LICITACAO",  "NO_LICITACAO", "NO_LOTE",    "DS_LOTE",     "MM_DESCRICAO",
    "FL_VLRPERC",    "CD_FORNECEDOR", "NM_FORNECEDOR", "DT_ENTREGA", "TP_AVALIACAO",
};
// The order must match ItemField, for fieldName and itemFieldNamed alike.
constexpr std::array<std::string_view, itemFieldTotal> itemFieldNames{
    "TP_MODALIDADE", "AA_LICITACAO", "NO_LICITACAO", "NO_LOTE",  "DS_LOTE",  "CD_ITEM",   "CD_LCTO", "DS_ITEM",
    "QT_ITEM",       "VL_UNITARIO",  "VL_TOTAL",     "UN_MEDIDA", "DS_MARCA", "PERC_DESC", "VLR_DESC",
};

// ASCII-only case folding; texts of different lengths are never equal.
bool sameName(std::string_view a, std::string_view b)
{
    // Only A to Z are lowered; CP1252 letters above ASCII compare as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Bytewise order of two texts as if each were whole, its fill blanks included.
int compareTexts(const FilledText& a, const FilledText& b)
{
    const std::string_view ka = a.text, kb = b.text;
    const std::size_t common = std::min(ka.size(), kb.size());
    // Any difference within the shared characters decides, folded to -1, 0 or 1.
    if (const int c = sign(ka.substr(0, common).compare(kb.substr(0, common))))
        return c;
    // Past the shorter text's characters, that text goes on with blanks only.
    const bool aShorter = ka.size() < kb.size();
    const std::size_t shorterBlanks = aShorter ? a.blanks : b.blanks;
    const std::string_view rest = (aShorter ? kb : ka).substr(common);
    const std::size_t blanks = std::min<std::size_t>(shorterBlanks, rest.size());
    for (std::size_t i = 0; i < blanks; ++i)
        if (rest[i] != ' ') {
            // A byte above the blank sorts after the shorter text's blank and one below before it;
            // bytes are taken as unsigned, so CP1252 letters above 127 count as above. For "AB"
            // with 2 blanks against "AB C", rest is " C" and 'C' puts the shorter text first: -1.
            const int shorterFirst = static_cast<unsigned char>(rest[i]) > ' ' ? -1 : 1;
            return aShorter ? shorterFirst : -shorterFirst;
        }
    // With every compared byte equal, the shorter full text is a prefix of the other and goes
    // first: "AB" plus 1 blank sorts after "AB" with none.
    const std::size_t lengthA = ka.size() + a.blanks, lengthB = kb.size() + b.blanks;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

// An empty field first, then by value.
template <class T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value() ? 0 : (a ? 1 : -1);
    if constexpr (std::is_floating_point_v<T>) {
        // Two NaNs compare equal, since the bool difference is then 0.
        if (std::isnan(*a) || std::isnan(*b))  // after every number
            return std::isnan(*a) - std::isnan(*b);
    }
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int compareText(const FilledText& a, const FilledText& b)
{
    // Only a text with no characters and no blanks is null; a text of blanks alone sorts as a
    // text.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    return compareTexts(a, b);
}

int compareField(const Proposal& p, const Item& a, const Item& b, ItemField f)
{
    // Lot fields compare the headers the two items were read under, not the lots themselves.
    const LotHeader& ha = p.headerOf(a);
    const LotHeader& hb = p.headerOf(b);
    switch (f) {
    case ItemField::TP_MODALIDADE: return compareText(ha.modality, hb.modality);
    case ItemField::AA_LICITACAO: return compareOptional(ha.year, hb.year);
    case ItemField::NO_LICITACAO: return compareOptional(ha.process, hb.process);
    case ItemField::NO_LOTE: return compareOptional(ha.number, hb.number);
    case ItemField::DS_LOTE: return compareText(ha.description, hb.description);
    case ItemField::CD_ITEM: return compareOptional(a.code, b.code);
    case ItemField::CD_LCTO: return compareOptional(a.entry, b.entry);
    case ItemField::DS_ITEM: return compareText(a.description, b.description);
    case ItemField::QT_ITEM: return compareText(a.quantity, b.quantity);
    case ItemField::VL_UNITARIO: return compareOptional(a.unitValue, b.unitValue);
    case ItemField::VL_TOTAL: return compareOptional(a.total, b.total);
    case ItemField::UN_MEDIDA: return compareText(a.unit, b.unit);
    case ItemField::DS_MARCA: return compareText(a.brand, b.brand);
    case ItemField::PERC_DESC: return compareOptional(a.discount, b.discount);
    case ItemField::VLR_DESC: return compareOptional(a.discountValue, b.discountValue);
    }
    return 0;
}

// A null text gives Kind::Null whatever withBlanks says.
FieldValue textValue(const FilledText& t, bool withBlanks)
{
    FieldValue v;
    if (t.isNull())
        return v;
    v.kind = FieldValue::Kind::Text;
    v.text = withBlanks ? t.full() : t.text;
    return v;
}

FieldValue integerValue(const std::optional<std::int32_t>& i)
{
    FieldValue v;
    if (i) {
        v.kind = FieldValue::Kind::Integer;
        v.integer = *i;
    }
    return v;
}

FieldValue decimalValue(const std::optional<double>& d)
{
    FieldValue v;
    if (d) {
        v.kind = FieldValue::Kind::Decimal;
        v.decimal = *d;
    }
    return v;
}

}  // namespace

FilledText FilledText::of(std::string_view full)
{
    // Texts of fixed-width files end in long runs of blanks: they are skipped a word at a time.
    constexpr std::uint64_t blanks8 = 0x2020202020202020u;
    const char* p = full.data();
    std::size_t keep = full.size();
    // XOR with eight blanks gives 0 exactly when all eight bytes are blanks; memcpy reads the word
    // without any alignment requirement.
    const auto word = [p](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, p + at, sizeof w);
        return w ^ blanks8;
    };
    // Strips 32, then 8, then 1 byte at a time. "ABC" with 37 blanks (40 bytes) drops 32 to keep
    // 8, fails the 8-byte test on "ABC" plus five blanks, then drops 5 single blanks to keep 3.
    while (keep >= 32 && (word(keep - 32) | word(keep - 24) | word(keep - 16) | word(keep - 8)) == 0)
        keep -= 32;
    while (keep >= 8 && word(keep - 8) == 0)
        keep -= 8;
    while (keep > 0 && p[keep - 1] == ' ')
        --keep;
    return {std::string(full.substr(0, keep)), static_cast<std::uint32_t>(full.size() - keep)};
}

std::vector<std::size_t> Proposal::itemsOfLot(std::optional<std::int32_t> lotNumber) const
{
    std::vector<std::size_t> out;
    if (!lotNumber)
        return out;  // a lot without a number has no items
    for (std::size_t i = 0; i < items.size(); ++i)
        if (lotOf(items[i]) == lotNumber)
            out.push_back(i);
    // Stable, so equal codes keep reading order; an item without a code sorts first.
    std::stable_sort(out.begin(), out.end(), [this](std::size_t a, std::size_t b) {
        return compareOptional(items[a].code, items[b].code) < 0;
    });
    return out;
}

std::vector<std::size_t> Proposal::itemsOrderedBy(const std::vector<ItemField>& keys) const
{
    std::vector<std::size_t> out(items.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = i;
    // With no keys the positions stay in reading order.
    if (keys.empty())
        return out;
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        // Keys decide in turn; the first nonzero comparison settles the pair.
        for (const ItemField f : keys)
            if (const int c = compareField(*this, items[a], items[b], f))
                return c < 0;
        return false;
    });
    return out;
}

std::string_view fieldName(LotField f) { return lotFieldNames[static_cast<std::size_t>(f)]; }
std::string_view fieldName(ItemField f) { return itemFieldNames[static_cast<std::size_t>(f)]; }

// A linear search returning the first name that matches with letter case ignored.
std::optional<ItemField> itemFieldNamed(std::string_view name)
{
    for (std::size_t i = 0; i < itemFieldNames.size(); ++i)
        if (sameName(itemFieldNames[i], name))
            return static_cast<ItemField>(i);
    return std::nullopt;
}

FieldValue lotFieldValue(const Lot& lot, LotField f)
{
    switch (f) {
    case LotField::TP_MODALIDADE: return textValue(lot.header.modality, true);
    case LotField::AA_LICITACAO: return integerValue(lot.header.year);
    case LotField::NO_LICITACAO: return integerValue(lot.header.process);
    case LotField::NO_LOTE: return integerValue(lot.header.number);
    case LotField::DS_LOTE: return textValue(lot.header.description, true);
    case LotField::MM_DESCRICAO: return textValue(lot.memo, true);
    case LotField::FL_VLRPERC: return textValue(lot.pricingFlag, true);
    case LotField::CD_FORNECEDOR:
    case LotField::NM_FORNECEDOR:
    case LotField::DT_ENTREGA:
    case LotField::TP_AVALIACAO:
        break;  // the file has no field for them
    }
    return {};
}

// withBlanks only affects text fields; numbers are given back as held, and an absent one as
// Kind::Null.
FieldValue itemFieldValue(const Proposal& p, const Item& item, ItemField f, bool withBlanks)
{
    const LotHeader& h = p.headerOf(item);
    switch (f) {
    case ItemField::TP_MODALIDADE: return textValue(h.modality, withBlanks);
    case ItemField::AA_LICITACAO: return integerValue(h.year);
    case ItemField::NO_LICITACAO: return integerValue(h.process);
    case ItemField::NO_LOTE: return integerValue(h.number);
    case ItemField::DS_LOTE: return textValue(h.description, withBlanks);
    case ItemField::CD_ITEM: return integerValue(item.code);
    case ItemField::CD_LCTO: return integerValue(item.entry);
    case ItemField::DS_ITEM: return textValue(item.description, withBlanks);
    case ItemField::QT_ITEM: return textValue(item.quantity, withBlanks);
    case ItemField::VL_UNITARIO: return decimalValue(item.unitValue);
    case ItemField::VL_TOTAL: return decimalValue(item.total);
    case ItemField::UN_MEDIDA: return textValue(item.unit, withBlanks);
    case ItemField::DS_MARCA: return textValue(item.brand, withBlanks);
    case ItemField::PERC_DESC: return decimalValue(item.discount);
    case ItemField::VLR_DESC: return decimalValue(item.discountValue);
    }
    return {};
}

}  // namespace ofx::proposal
