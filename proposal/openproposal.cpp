#include "proposal/openproposal.h"

#include "proposal/pricing.h"
#include "proposal/recordlayout.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/paths.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <system_error>

namespace ofx::proposal {

namespace fs = std::filesystem;

namespace {

std::string cp(std::string_view utf8) { return text::utf8ToCp1252(utf8); }

using text::trimmed;

SaveCheck refusal(std::string_view utf8, SaveCheck::Field focus)
{
    return {SaveCheck::Kind::Refusal, cp(utf8), focus};
}

SaveCheck question(SaveCheck::Kind kind, std::string_view utf8)
{
    return {kind, cp(utf8), SaveCheck::Field::None};
}

constexpr std::string_view invalidFile = "O formato do arquivo informado é inválido.";

}  // namespace

// --- listeners ----------------------------------------------------------------------------------

int OpenProposal::addListener(Listener listener)
{
    const int handle = nextListener_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void OpenProposal::removeListener(int handle)
{
    std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

void OpenProposal::notify(Change change, int row)
{
    // A listener may add or remove listeners: each one is looked up again before it is called.
    std::vector<int> handles;
    handles.reserve(listeners_.size());
    for (const auto& entry : listeners_)
        handles.push_back(entry.first);
    for (const int handle : handles) {
        const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                     [handle](const auto& entry) { return entry.first == handle; });
        if (it == listeners_.end() || !it->second)
            continue;
        const Listener listener = it->second;
        listener(change, row);
    }
}

// --- loading ------------------------------------------------------------------------------------

LoadResult OpenProposal::load(const fs::path& path, ProcessVariables& vars)
{
    path_ = path;
    documentInName_.clear();
    shown_.clear();
    totalsError_.clear();
    failingRow_.reset();
    LoadResult loaded = loadProposalFile(path, proposal_, vars);
    invalid_ = !loaded.ok;
    if (loaded.ok)
        mode_ = loaded.pricingMode;
    // The first lot is current; showLot() shows it.
    lot_ = 0;
    atFirst_ = true;
    atLast_ = proposal_.lots.empty();
    // The date fields and the observations show what the participant line held.
    entries_ = Entries{loaded.validityText, loaded.deadlineText, loaded.observations, false};
    changed_ = false;
    return loaded;
}

Proposal OpenProposal::takeData()
{
    Proposal taken = std::move(proposal_);
    proposal_ = Proposal{};
    shown_.clear();
    totalsError_.clear();
    failingRow_.reset();
    lot_ = 0;
    atFirst_ = atLast_ = true;
    return taken;
}

// --- lots ---------------------------------------------------------------------------------------

const Lot* OpenProposal::currentLot() const
{
    return lot_ < proposal_.lots.size() ? &proposal_.lots[lot_] : nullptr;
}

void OpenProposal::move(Move m)
{
    // As a table cursor: First and Last set their edge's flag and clear the other; a step that
    // lands clears both, one that finds no lot sets its edge's flag and stays.
    const std::size_t count = proposal_.lots.size();
    if (count == 0) {
        atFirst_ = atLast_ = true;
        return;
    }
    switch (m) {
    case Move::First:
        lot_ = 0;
        atFirst_ = true;
        atLast_ = false;
        break;
    case Move::Last:
        lot_ = count - 1;
        atFirst_ = false;
        atLast_ = true;
        break;
    case Move::Prior:
        if (lot_ > 0) {
            --lot_;
            atFirst_ = atLast_ = false;
        } else {
            atFirst_ = true;
        }
        break;
    case Move::Next:
        if (lot_ + 1 < count) {
            ++lot_;
            atFirst_ = atLast_ = false;
        } else {
            atLast_ = true;
        }
        break;
    }
}

void OpenProposal::recomputeShown()
{
    totalsError_.clear();
    failingRow_.reset();
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        try {
            recomputeItemTotal(proposal_.items[shown_[row]]);
        } catch (const num::ConversionError& e) {
            totalsError_ = e.what();  // later items keep their totals
            failingRow_ = row;
            return;
        }
    }
}

std::optional<std::string> OpenProposal::showLot()
{
    if (invalid_)
        return std::nullopt;
    const Lot* lot = currentLot();
    shown_ = lot ? proposal_.itemsOfLot(lot->header.number) : std::vector<std::size_t>{};
    recomputeShown();
    notify(Change::LotShown);
    if (totalsError_.empty())
        return std::nullopt;
    return totalsError_;
}

std::string OpenProposal::description(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return {};
    return shownItem(row).description.text;
}

// --- the supplier's entries on an item ----------------------------------------------------------

OpenProposal::EditOutcome OpenProposal::stored(int row, bool changed)
{
    EditOutcome outcome;
    if (!changed)
        return outcome;
    outcome.changed = true;
    changed_ = true;
    // The shown lot's totals, as after every change: recomputed in order up to the first quantity
    // that is no number. Only this item's inputs changed, and the quantities never do, so the
    // items before it give what they gave and the same quantity stops the recomputing again:
    // this item is recomputed when it comes before that quantity's item (or is it).
    if (!failingRow_ || static_cast<std::size_t>(row) <= *failingRow_) {
        try {
            recomputeItemTotal(proposal_.items[shown_[static_cast<std::size_t>(row)]]);
        } catch (const num::ConversionError&) {
            // the item whose quantity stops the totals: totalsError_ already says so
        }
    }
    outcome.error = totalsError_;
    notify(Change::Item, row);
    return outcome;
}

OpenProposal::EditOutcome OpenProposal::setBrand(int row, std::string_view cp1252)
{
    if (invalid_ || row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return {};
    Item& item = proposal_.items[shown_[static_cast<std::size_t>(row)]];
    FilledText brand = heldText(cp1252, fieldSize(ItemField::DS_MARCA));
    // The brand as shown (without its fill blanks), or as held, changes nothing.
    if (brand == item.brand || (brand.blanks == 0 && brand.text == item.brand.text))
        return {};
    item.brand = std::move(brand);
    return stored(row, true);
}

OpenProposal::EditOutcome OpenProposal::setUnitValue(int row, std::optional<double> value)
{
    return setPrice(row, PriceField::UnitValue, &Item::unitValue, value);
}

OpenProposal::EditOutcome OpenProposal::setDiscount(int row, std::optional<double> value)
{
    return setPrice(row, PriceField::Discount, &Item::discount, value);
}

OpenProposal::EditOutcome OpenProposal::setPrice(int row, PriceField field, std::optional<double> Item::*member,
                                                 std::optional<double> value)
{
    if (invalid_ || row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return {};
    if (value) {
        EditOutcome refused;
        refused.refusal = priceRefusal(field, *value);
        if (!refused.refusal.empty())
            return refused;
    }
    Item& item = proposal_.items[shown_[static_cast<std::size_t>(row)]];
    if (item.*member == value)
        return {};
    item.*member = value;
    return stored(row, true);
}

// --- a pasted block ----------------------------------------------------------------------------

OpenProposal::PasteOutcome OpenProposal::pasteBlock(const std::vector<std::vector<std::string>>& block,
                                                    const std::vector<int>& rows, int currentRow,
                                                    const std::vector<EntryColumn>& columns, std::size_t firstColumn)
{
    PasteOutcome outcome;
    if (invalid_) {
        outcome.message = std::string(invalidFile);
        return outcome;
    }
    PasteTarget target;
    std::map<std::size_t, int> rowOf;  // item position -> row
    for (const int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
            continue;  // not among the shown lot's rows
        target.items.push_back(shown_[static_cast<std::size_t>(row)]);
        rowOf[target.items.back()] = row;
    }
    if (currentRow >= 0 && static_cast<std::size_t>(currentRow) < target.items.size())
        target.currentRow = static_cast<std::size_t>(currentRow);
    target.columns = columns;
    target.firstColumn = firstColumn;

    const BlockPaste pasted = proposal::pasteBlock(block, target, proposal_, mode_);
    if (!pasted.ok) {
        outcome.message = pasted.message;
        return outcome;
    }
    outcome.ok = true;
    outcome.values = pasted.import.values;
    outcome.rounded = pasted.import.rounded;
    for (const EntryImport::Written& w : pasted.import.written)
        outcome.written.push_back({rowOf.at(w.item), w.column, w.brand, w.value});
    for (const std::size_t item : pasted.import.changed)
        outcome.rows.push_back(rowOf.at(item));
    // The items changed had their totals recomputed, and none of them failed: what stops the
    // shown lot's totals is where it was.
    if (!outcome.rows.empty())
        changed_ = true;
    for (const int row : outcome.rows)
        notify(Change::Item, row);
    return outcome;
}

// --- the proposal's own entries -----------------------------------------------------------------

void OpenProposal::setValidity(std::string cp1252) { setEntry(&Entries::validity, std::move(cp1252)); }
void OpenProposal::setDeadline(std::string cp1252) { setEntry(&Entries::deadline, std::move(cp1252)); }
void OpenProposal::setObservations(std::string cp1252) { setEntry(&Entries::observations, std::move(cp1252)); }

void OpenProposal::setEntry(std::string Entries::*entry, std::string cp1252)
{
    if (cp1252 == entries_.*entry)
        return;
    entries_.*entry = std::move(cp1252);
    changed_ = true;
    notify(Change::Entry);
}

void OpenProposal::setLetterhead(bool on)
{
    if (on == entries_.letterhead)
        return;
    entries_.letterhead = on;  // printing only: the proposal is not changed
    notify(Change::Entry);
}

void OpenProposal::participantEdited()
{
    changed_ = true;
    notify(Change::Participant);
}

// --- "Limpar" -----------------------------------------------------------------------------------

bool OpenProposal::hasEntries() const { return hasSupplierEntries(proposal_, mode_); }

void OpenProposal::clearEntries()
{
    if (invalid_)
        return;
    const bool anything = hasEntries();
    clearSupplierEntries(proposal_, mode_);
    if (anything)
        changed_ = true;
    showLot();
}

// --- saving -------------------------------------------------------------------------------------

std::vector<SaveCheck> OpenProposal::checksBeforeEditingEnds(const SaveFields& f, ProcessVariables& vars) const
{
    using Field = SaveCheck::Field;
    std::vector<SaveCheck> checks;
    // A participant that the public body has not registered types its own identification.
    if (trimmed(f.code) == "00000000") {
        if (trimmed(f.name).empty())
            return {refusal("O nome (social) do fornecedor deve ser informado!", Field::Name)};
        if (trimmed(f.documentType).empty())
            return {refusal("O tipo do documento (CPF ou CNPJ) do fornecedor deve ser informado!", Field::DocumentType)};
        if (trimmed(f.document).empty() || vars.vCpfCnpj == "cpf00000000000" || vars.vCpfCnpj == documentPlaceholder)
            return {refusal("O documento (CPF ou CNPJ) do fornecedor deve ser informado!", Field::Document)};
    }
    if (invalid_) {
        SaveCheck c = refusal(invalidFile, Field::None);
        c.systemBox = true;
        return {c};
    }
    // A date the user typed that is no date is not written.
    if (const auto date = dateRefusal(f))
        return {*date};
    vars.vDtValidade = f.validity;
    if (vars.vDtValidade.empty())
        checks.push_back(question(SaveCheck::Kind::Confirmation,
                                  "A data de validade da proposta não foi informada. Deseja continuar?"));
    return checks;
}

std::optional<SaveCheck> OpenProposal::dateRefusal(const SaveFields& f)
{
    if (f.validityUnfit)
        return refusal("A data de validade da proposta não é uma data válida.\nInforme-a como DD/MM/AAAA.",
                       SaveCheck::Field::Validity);
    if (f.deadlineUnfit)
        return refusal("O prazo de entrega/execução não é uma data válida.\nInforme-o como DD/MM/AAAA.",
                       SaveCheck::Field::Deadline);
    return std::nullopt;
}

std::vector<SaveCheck> OpenProposal::checksAfterEditingEnds(const SaveFields& f, ProcessVariables& vars)
{
    std::vector<SaveCheck> checks;
    vars.vDtPrazo = f.deadline;
    if (vars.vDtPrazo.empty())
        checks.push_back(
            question(SaveCheck::Kind::Confirmation, "O prazo de entrega/execução não foi informado. Deseja continuar?"));
    // The first item (in reading order, of every lot) without a value or discount decides, an
    // empty one included; an item line without a code does not count.
    if (firstItemWithoutValueHasCode(proposal_, ItemField::VL_TOTAL) && trimmed(vars.vAvaliacao) != "por Item")
        checks.push_back(question(SaveCheck::Kind::Information,
                                  "Existe(m) item(s) sem valor(es). \r"
                                  "O não preenchimento do valor unitário do item ocasionará a desclassificação do "
                                  "licitante no mesmo.\r"
                                  "Deseja continuar?"));
    if (vars.vFlVlrPerc == "1" && firstItemWithoutValueHasCode(proposal_, ItemField::PERC_DESC))
        checks.push_back(question(SaveCheck::Kind::Information,
                                  "Existe(m) item(s) sem percentual de desconto. \r"
                                  "O não preenchimento do percentual de desconto unitário do item ocasionará a "
                                  "desclassificação do licitante no mesmo.\r"
                                  "Deseja continuar?"));
    return checks;
}

SaveOutcome OpenProposal::save(ProcessVariables& vars, const SaveOptions& options,
                               const std::function<void(int)>& starting,
                               const std::function<bool(const std::string&)>& confirmReplace)
{
    SaveOutcome outcome;
    outcome.path = path_;
    if (invalid_) {
        outcome.error = cp(invalidFile);
        return outcome;
    }
    try {
        if (starting)
            starting(static_cast<int>(proposal_.items.size()));
        // Written into a temporary file beside the proposal and put in its place only once
        // complete: on any failure the file on disk stays as it was.
        const ProposalTexts texts{entries_.validity, entries_.deadline, entries_.observations};
        const SaveResult saved = saveProposalFile(path_, proposal_, vars, texts, options);
        if (saved.ok) {
            outcome.ok = true;
            changed_ = false;
            rename(outcome, vars, confirmReplace);
        } else {
            outcome.error = saved.error;
            outcome.failedItem = saved.failedItem;
        }
    } catch (const std::exception& error) {
        outcome.error = cp(error.what());
    }
    // Back as after a load: the first lot current and shown.
    move(Move::First);
    showLot();
    outcome.path = path_;
    return outcome;
}

void OpenProposal::rename(SaveOutcome& outcome, const ProcessVariables& vars,
                          const std::function<bool(const std::string&)>& confirmReplace)
{
    const std::string& document = vars.vCpfCnpj;
    const DocumentFileName named = fileNameForDocument(text::pathToCp1252(path_.filename()), documentInName_, document);
    using Outcome = DocumentFileName::Outcome;
    if (named.outcome == Outcome::DocumentUnfit) {
        outcome.nameKeptNote = "O nome do arquivo foi mantido: o documento do fornecedor (\"" +
                               text::cp1252ToUtf8(trimmed(document)) +
                               "\") não tem a forma de um CNPJ ou CPF e não pode entrar no nome.";
        return;
    }
    if (named.outcome != Outcome::Renamed)
        return;
    const fs::path target = path_.parent_path() / text::pathFromCp1252(named.fileName);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)) && !(confirmReplace && confirmReplace(named.fileName)))
        return;
    // The proposal is complete on disk under its current name; one rename gives it the new one.
    fs::rename(path_, target, ec);
    if (ec) {
        outcome.renameWarning = "A proposta foi salva em \"" + text::pathToUtf8(path_) +
                                "\", mas não foi possível renomeá-la para \"" + text::pathToUtf8(target.filename()) +
                                "\": " + ec.message();
        return;
    }
    path_ = target;
    documentInName_ = document;
}

// --- spreadsheet --------------------------------------------------------------------------------

SpreadsheetExport OpenProposal::exportItems(const fs::path& target) const
{
    SpreadsheetExport outcome;
    if (invalid_) {
        outcome.message = std::string(invalidFile);
        return outcome;
    }
    const SaveResult saved = saveBytesFile(target, exportItemsCsv(proposal_));
    outcome.ok = saved.ok;
    outcome.message = saved.ok ? "Os itens foram exportados para \"" + text::pathToUtf8(target) + "\"."
                               : text::cp1252ToUtf8(saved.error);
    return outcome;
}

SpreadsheetImport OpenProposal::importPrices(std::string_view csvBytes)
{
    if (invalid_) {
        SpreadsheetImport refused;
        refused.message = std::string(invalidFile);
        return refused;
    }
    SpreadsheetImport imported = importPricesCsv(csvBytes, proposal_, mode_);
    // The items changed had their totals recomputed; the lot shown is shown again.
    if (imported.ok && imported.changed > 0) {
        changed_ = true;
        showLot();
    }
    return imported;
}

std::optional<int> OpenProposal::showItem(const ItemRef& item)
{
    // The lot of that number (an empty number reads as 0), from the first on.
    const auto numberOf = [this] { return currentLot() ? currentLot()->header.number.value_or(0) : 0; };
    move(Move::First);
    while (numberOf() != item.lot && !atLast_)
        move(Move::Next);
    if (proposal_.lots.empty() || numberOf() != item.lot || invalid_)
        return std::nullopt;
    showLot();
    for (std::size_t row = 0; row < shown_.size(); ++row)
        if (proposal_.items[shown_[row]].code == item.code)
            return static_cast<int>(row);
    return std::nullopt;
}

}  // namespace ofx::proposal
