#include "proposal/exchangewriter.h"

#include "proposal/messages.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <ostream>
#include <vector>

namespace ofx::proposal {

namespace {

// Messages are written here in UTF-8 and held as CP1252 like every other text.
using detail::cp;
using detail::errorText;

// The writer's messages are put together in CP1252 from the file's own texts; every error's
// text is UTF-8, so the message is converted once, here.
WriteError writeError(const std::string& cp1252, std::optional<ItemRef> item = {})
{
    return WriteError(text::cp1252ToUtf8(cp1252), std::move(item));
}

// --- appending in the written forms ---------------------------------------------------------

bool isSeparator(char c) { return c == '|' || c == '\r' || c == '\n' || c == '\x1A'; }

// Characters that would break the line structure (or, Ctrl-Z, end the data) become blanks.
void blankSeparators(std::string& out, std::size_t from)
{
    for (std::size_t i = from; i < out.size(); ++i)
        if (isSeparator(out[i]))
            out[i] = ' ';
}

bool hasSeparator(std::string_view text)
{
    for (const char c : text)
        if (isSeparator(c))
            return true;
    return false;
}

// One field in its written form (StrZeros or LRPad as its fill says), followed by its "|".
void appendField(std::string& out, Fill fill, int width, std::string_view text)
{
    const std::size_t from = out.size();
    switch (fill) {
    case Fill::AsHeld:
        out += text;
        break;
    case Fill::Zeros:
        appendStrZeros(out, text, width);
        break;
    case Fill::Blanks:
        appendLRPad(out, text, width, 'R', ' ');
        break;
    case Fill::ZerosCut:
        appendLRPad(out, text, width, 'L', '0');
        break;
    }
    // The fills are zeros and blanks: only the value itself can bring a separator.
    if (hasSeparator(text))
        blankSeparators(out, from);
    out += '|';
}

// --- reading members ------------------------------------------------------------------------

// An integer's decimal text ("" when empty), in buf.
std::string_view integerText(const std::optional<std::int32_t>& v, char (&buf)[24])
{
    if (!v)
        return {};
    const auto res = std::to_chars(buf, buf + sizeof buf, *v);
    return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

// A member as the writer takes it: an integer's decimal text (in buf), a text as held. A text
// filled with blanks is taken without its own trailing blanks, which the fill puts back: the
// written bytes are the same and the text is not copied. Any other text is copied into held.
// False when the member is not on this row.
template <class Row>
bool memberText(const Row& row, const Member<Row>& m, Fill fill, char (&buf)[24], std::string& held,
                std::string_view& text)
{
    if (m.integer) {
        text = integerText(row.*m.integer, buf);
        return true;
    }
    if (m.text) {
        const FilledText& t = row.*m.text;
        if (fill == Fill::Blanks) {
            text = t.text;
        } else {
            held = t.full();
            text = held;
        }
        return true;
    }
    return false;
}

constexpr bool isNumberForm(Form form)
{
    return form == Form::Quantity || form == Form::Value || form == Form::Percentage;
}

// The item line's fields written in a number form (quantity, values, percentage), in line order.
constexpr std::size_t itemNumberCount = static_cast<std::size_t>(std::count_if(
    itemLayout.begin(), itemLayout.end(), [](const ItemFieldLayout& f) { return isNumberForm(f.form); }));

void appendLotLine(std::string& out, const Lot& lot, std::string_view flag)
{
    char buf[24];
    std::string held;
    out += "H|";
    for (const LotFieldLayout& f : lotLayout) {
        std::string_view text;
        if (f.form == Form::PricingFlag)
            text = flag;
        else if (!memberText(lot.header, f.inHeader, f.fill, buf, held, text))
            memberText(lot, f.inLot, f.fill, buf, held, text);
        appendField(out, f.fill, f.width, text);
    }
}

// The number forms of an item line (before filling), in line order.
using ItemNumbers = std::array<std::string, itemNumberCount>;

// How an item is named in a message: its code, or its description when it has none.
std::string itemName(const Item& item)
{
    if (item.code)
        return cp("o item ") + std::to_string(*item.code);
    std::string description = item.description.text;
    if (description.size() > 60)
        description.resize(60);
    return cp("o item sem código \"") + description + "\"";
}

std::string lotName(const Proposal& p, const Item& item)
{
    const std::optional<std::int32_t> number = p.lotOf(item);
    return number ? std::to_string(*number) : cp("sem número");
}

ItemRef itemRef(const Proposal& p, const Item& item, ItemField field)
{
    ItemRef ref;
    ref.lot = p.lotOf(item).value_or(0);
    ref.code = item.code;
    ref.field = std::string(fieldName(field));
    return ref;
}

// How a message names a decimal field.
const char* decimalLabel(ItemField field)
{
    switch (field) {
    case ItemField::VL_UNITARIO: return "o valor unitário (VL_UNITARIO)";
    case ItemField::VL_TOTAL: return "o valor total (VL_TOTAL)";
    case ItemField::PERC_DESC: return "o percentual de desconto (PERC_DESC)";
    case ItemField::VLR_DESC: return "o valor do desconto (VLR_DESC)";
    default: return "o valor";
    }
}

ItemNumbers itemNumbers(const Proposal& p, const Item& item)
{
    ItemNumbers n;
    std::size_t k = 0;
    for (const ItemFieldLayout& f : itemLayout) {
        if (!isNumberForm(f.form))
            continue;
        if (f.form == Form::Quantity) {
            const FilledText& quantity = item.*f.member.text;
            try {
                n[k++] = quantity.blanks == 0 ? quantityForm(quantity.text) : quantityForm(quantity.full());
            } catch (const num::ConversionError&) {
                throw writeError(cp("Não é possível gravar a proposta: a quantidade \"") + quantity.full()
                                     + cp("\" d") + itemName(item) + cp(" do lote ") + lotName(p, item)
                                     + cp(" não é um número."),
                                 itemRef(p, item, f.field));
            }
            continue;
        }
        const double value = (item.*f.member.decimal).value_or(0.0);  // an empty value is written as zero
        try {
            n[k++] = f.form == Form::Percentage ? percentageForm(value) : valueForm(value);
        } catch (const num::ConversionError&) {
            const char* why = std::isfinite(value) ? " não cabe no arquivo: tem mais de 12 dígitos antes da vírgula."
                                                   : " não é um número.";
            throw writeError(cp("Não é possível gravar a proposta: ") + cp(decimalLabel(f.field)) + cp(" d")
                                 + itemName(item) + cp(" do lote ") + lotName(p, item) + cp(why),
                             itemRef(p, item, f.field));
        }
    }
    return n;
}

void appendItemLine(std::string& out, const Item& item, const std::string_view (&numbers)[itemNumberCount],
                    std::string_view lotNumber)
{
    char buf[24];
    std::string held;
    out += "A|";
    std::size_t k = 0;
    for (const ItemFieldLayout& f : itemLayout) {
        std::string_view text;
        switch (f.form) {
        case Form::Cell:
            memberText(item, f.member, f.fill, buf, held, text);
            break;
        case Form::Quantity:
        case Form::Value:
        case Form::Percentage:
            text = numbers[k++];
            break;
        case Form::LotNumber:
            text = lotNumber;
            break;
        case Form::PricingFlag:
            break;
        }
        appendField(out, f.fill, f.width, text);
    }
}

void appendParticipantLine(std::string& out, const ProcessVariables& v, const ProposalTexts& t)
{
    out += "C|";
    for (const ParticipantFieldLayout& f : participantLayout)
        appendField(out, f.fill, f.width, f.text ? t.*f.text : v.*f.variable);
}

// Collects lines and hands them to the sink in large blocks.
class BlockWriter {
public:
    explicit BlockWriter(ByteSink& sink) : sink_(sink) { buffer_.reserve(limit + 4096); }
    std::string& buffer() { return buffer_; }
    void endLine()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= limit)
            flush();
    }
    bool flush()
    {
        if (ok_ && !buffer_.empty())
            ok_ = sink_.write(buffer_);
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t limit = 256 * 1024;
    ByteSink& sink_;
    std::string buffer_;
    bool ok_ = true;
};

// An item read from a blank line: no code and no description.
bool isBlankItem(const Item& item) { return !item.code && item.description.text.empty(); }

}  // namespace

// --- lines --------------------------------------------------------------------------------------

std::string participantLine(const ProcessVariables& vars, const ProposalTexts& texts)
{
    std::string out;
    appendParticipantLine(out, vars, texts);
    return out;
}

std::string lotLine(const Lot& lot, std::string_view flag)
{
    std::string out;
    appendLotLine(out, lot, flag);
    return out;
}

std::string itemLine(const Proposal& proposal, const Item& item, std::string_view lotNumber)
{
    const ItemNumbers n = itemNumbers(proposal, item);
    std::string_view numbers[itemNumberCount];
    std::copy(n.begin(), n.end(), numbers);
    std::string out;
    appendItemLine(out, item, numbers, lotNumber);
    return out;
}

bool StreamSink::write(std::string_view bytes)
{
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out_);
}

// --- the whole proposal -------------------------------------------------------------------------

static std::vector<std::size_t> itemsByLotAndCode(const Proposal& proposal)
{
    // Items without a lot number are in no lot: left out.
    struct Key {
        std::int32_t lot;
        std::int64_t code;  // below every code when empty
        std::uint32_t position;
        bool operator<(const Key& o) const
        {
            return lot != o.lot ? lot < o.lot : code != o.code ? code < o.code : position < o.position;
        }
    };
    std::vector<Key> keys;
    keys.reserve(proposal.items.size());
    for (std::size_t i = 0; i < proposal.items.size(); ++i) {
        const Item& item = proposal.items[i];
        if (const auto lot = proposal.lotOf(item))
            keys.push_back({*lot, item.code ? std::int64_t{*item.code} : INT64_MIN, static_cast<std::uint32_t>(i)});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::size_t> out;
    out.reserve(keys.size());
    for (const Key& k : keys)
        out.push_back(k.position);
    return out;
}

LotRuns::LotRuns(const Proposal& proposal) : proposal_(proposal), order_(itemsByLotAndCode(proposal)) {}

std::pair<std::size_t, std::size_t> LotRuns::run(std::int32_t lotNumber) const
{
    const auto lotAt = [this](std::size_t position) { return *proposal_.lotOf(proposal_.items[position]); };
    const auto first = std::partition_point(order_.begin(), order_.end(),
                                            [&](std::size_t position) { return lotAt(position) < lotNumber; });
    const auto end = std::partition_point(first, order_.end(),
                                          [&](std::size_t position) { return lotAt(position) == lotNumber; });
    return {static_cast<std::size_t>(first - order_.begin()), static_cast<std::size_t>(end - order_.begin())};
}

WriteResult writeProposal(ByteSink& sink, const Proposal& proposal, const ProcessVariables& vars,
                          const ProposalTexts& texts, const ProgressFn& progress)
{
    WriteResult result;
    try {
        // Plan and convert everything before the first byte is written.
        struct PlannedLot {
            const Lot* lot;
            std::string number;  // lot-number form
            std::size_t firstItem = 0, endItem = 0;  // run of the lot's items in the runs' order
            std::size_t firstPlanned = 0, endPlanned = 0;  // its entries in plannedItems
        };
        std::vector<PlannedLot> plan;
        plan.reserve(proposal.lots.size());
        const LotRuns runs(proposal);
        std::vector<std::int32_t> numbersSeen;
        for (std::size_t p = 0; p < proposal.lots.size(); ++p) {
            const Lot& lot = proposal.lots[p];
            if (!lot.header.number)
                throw writeError(cp("Não é possível gravar a proposta: o lote \"") + lot.header.description.text
                                 + cp("\" (") + std::to_string(p + 1) + cp("º do arquivo) não tem número."));
            const std::int32_t n = *lot.header.number;
            PlannedLot planned{&lot, lotNumberForm(n)};
            // A lot number's items go under its first lot line only: writing them again under a
            // later line of the same number would double them at every save.
            if (std::find(numbersSeen.begin(), numbersSeen.end(), n) == numbersSeen.end()) {
                numbersSeen.push_back(n);
                std::tie(planned.firstItem, planned.endItem) = runs.run(n);
            }
            plan.push_back(std::move(planned));
        }

        // Number forms of every item to be written, kept in one block of text.
        std::string forms;
        struct PlannedItem {
            const Item* item;
            std::uint32_t offset;
            std::uint16_t length[itemNumberCount];
        };
        std::vector<PlannedItem> plannedItems;
        for (PlannedLot& lot : plan) {
            lot.firstPlanned = plannedItems.size();
            for (std::size_t k = lot.firstItem; k < lot.endItem; ++k) {
                const Item& item = proposal.items[runs.order()[k]];
                if (isBlankItem(item))
                    continue;
                const ItemNumbers n = itemNumbers(proposal, item);
                PlannedItem planned{&item, static_cast<std::uint32_t>(forms.size()), {}};
                for (std::size_t i = 0; i < itemNumberCount; ++i) {
                    planned.length[i] = static_cast<std::uint16_t>(n[i].size());
                    forms += n[i];
                }
                plannedItems.push_back(planned);
            }
            lot.endPlanned = plannedItems.size();
        }

        // Write.
        BlockWriter out(sink);
        appendParticipantLine(out.buffer(), vars, texts);
        out.endLine();
        for (const PlannedLot& lot : plan) {
            appendLotLine(out.buffer(), *lot.lot, vars.vFlVlrPerc);
            out.endLine();
            for (std::size_t k = lot.firstPlanned; k < lot.endPlanned; ++k) {
                const PlannedItem& item = plannedItems[k];
                std::string_view numbers[itemNumberCount];
                std::size_t offset = item.offset;
                for (std::size_t i = 0; i < itemNumberCount; ++i) {
                    numbers[i] = std::string_view(forms).substr(offset, item.length[i]);
                    offset += item.length[i];
                }
                appendItemLine(out.buffer(), *item.item, numbers, lot.number);
                out.endLine();
                if (!out.ok())
                    break;
                ++result.itemLines;
                result.lastLotNumber = lot.number;
                if (progress)
                    progress(result.itemLines);
            }
            if (!out.ok())
                break;
        }
        if (!out.flush()) {
            result.sinkFailed = true;
            result.error = cp("Não foi possível gravar o arquivo.");
            return result;
        }
        result.ok = true;
    } catch (const WriteError& e) {
        result.error = errorText(e.what());
        result.failedItem = e.item;
    } catch (const num::ConversionError& e) {
        result.error = errorText(e.what());
    }
    return result;
}

}  // namespace ofx::proposal
