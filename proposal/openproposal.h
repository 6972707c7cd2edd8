#pragma once
// OpenProposal: the proposal a window has open, and what the window does with it, as plain
// operations that return results and touch no widget.
//
// It holds the proposal's data (proposal.h), the lot shown and its items (cdsLote), the
// supplier's entries, whether anything was changed, where the file lives now (after a save
// renamed it) and whether it failed to load. Every change of the supplier's goes through it: it
// applies the price rules, recomputes the totals it must and tells its listeners what changed,
// so that a window only shows what it is told.
#include "proposal/blockimport.h"
#include "proposal/filename.h"
#include "proposal/loader.h"
#include "proposal/pricing.h"
#include "proposal/processvariables.h"
#include "proposal/proposal.h"
#include "proposal/savefile.h"
#include "proposal/spreadsheet.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::proposal {

// A check before saving: a refusal (a warning; the save stops) or a question (Yes goes on, No
// stops). text is CP1252, exactly as shown; focus names the field that gets the focus.
struct SaveCheck {
    enum class Kind {
        Refusal,       // a warning with OK (the system's "Ofertix" box when systemBox)
        Confirmation,  // a confirmation question, Yes and No
        Information,   // an information question, Yes and No
    };
    enum class Field { None, Name, DocumentType, Document, Validity, Deadline };
    Kind kind = Kind::Refusal;
    std::string text;
    Field focus = Field::None;
    bool systemBox = false;
};

// What the participant panel and the date fields show when the save starts (CP1252), and
// whether a date the user typed is no date (a date read from the file is never judged).
struct SaveFields {
    std::string code, name, documentType, document;  // the four fields' texts
    std::string validity, deadline;                  // the two date fields' texts
    bool validityUnfit = false, deadlineUnfit = false;
};

// What an export of the items did: message (UTF-8) says where the file went, or why nothing was
// written.
struct SpreadsheetExport {
    bool ok = false;
    std::string message;
};

// What a save did.
struct SaveOutcome {
    bool ok = false;
    std::string error;                  // CP1252: why nothing was saved
    std::optional<ItemRef> failedItem;  // the item that could not be written
    std::filesystem::path path;         // where the proposal is now
    std::string renameWarning;          // UTF-8: saved, but the rename failed
    std::string nameKeptNote;           // UTF-8: saved, the name kept (the document cannot go in it)
};

class OpenProposal {
public:
    OpenProposal() = default;
    OpenProposal(const OpenProposal&) = delete;
    OpenProposal& operator=(const OpenProposal&) = delete;

    // What changed, as told to the listeners.
    enum class Change {
        Item,         // one item of the shown lot: its row in cdsLote()
        LotShown,     // another lot shown, or the shown lot's items changed in bulk (an import,
                      // "Limpar", a save): everything of cdsLote() is to be read again
        Participant,  // a participant field was edited
        Entry,        // a date, the observations or the letterhead choice
    };
    using Listener = std::function<void(Change change, int row)>;  // row: Item only, else -1
    int addListener(Listener listener);  // a handle for removeListener
    void removeListener(int handle);

    // --- loading: reads path into the proposal and vars, the entries from what the participant line
    // held; the first lot is current, nothing is shown yet (the window calls showLot) and no
    // listener is told. After a failure what was read before the failing line stays, but nothing
    // is shown (showLot does nothing) and saving refuses.
    LoadResult load(const std::filesystem::path& path, ProcessVariables& vars);
    bool invalid() const { return invalid_; }
    const std::filesystem::path& path() const { return path_; }
    PricingMode mode() const { return mode_; }
    void setMode(PricingMode mode) { mode_ = mode; }
    const Proposal& data() const { return proposal_; }
    // Hands the proposal's data over, leaving this one empty: for a program that goes on without
    // the window's rules and display (ofertix-tool imports a spreadsheet into it as it is).
    Proposal takeData();
    // The data itself, behind the rules and the listeners: for tests that need a proposal no
    // supplier could type (a quantity with letters, a value the file cannot hold).
    Proposal& dataForTests() { return proposal_; }

    // --- lots (cdsProposta): the current lot, in reading order
    enum class Move { First, Prior, Next, Last };
    void move(Move move);
    const Lot* currentLot() const;  // null without lots
    bool atFirst() const { return atFirst_; }  // a move found no earlier lot, or First
    bool atLast() const { return atLast_; }    // a move found no later lot, or Last

    // Shows the current lot: cdsLote() becomes its items by code, and every one of them gets its
    // total recomputed (recomputeItemTotal; an empty unit value becomes 0). Listeners are told
    // LotShown. A quantity that is no number stops the recomputing at that item (later items keep
    // their totals); its message (UTF-8, ready to show) is returned. Nothing after a failed load.
    std::optional<std::string> showLot();
    // What stopped the last recomputing of the shown lot's totals (showLot, and the lot shown again
    // by every change, clearEntries, importPrices, save and showItem): the quantity's message
    // (UTF-8), "" when every total was recomputed.
    const std::string& totalsError() const { return totalsError_; }
    // The shown lot's items: positions in data().items, in the order the grid shows them.
    const std::vector<std::size_t>& cdsLote() const { return shown_; }
    const Item& shownItem(int row) const { return proposal_.items[shown_[static_cast<std::size_t>(row)]]; }
    // An item's description without its fill blanks, for the description memo ("" for no row).
    std::string description(int row) const;

    // --- the supplier's entries on an item of the shown lot (row in cdsLote()), with the price
    // rules (pricing.h): a refusal (UTF-8, ready to show) stores nothing. Anything stored
    // recomputes the shown lot's totals, the item's among them, in the lot's order; a quantity
    // that is no number stops that at its item (the items from there on keep their totals) and
    // gives error (UTF-8). Listeners are told Item when anything was stored; storing the value
    // the item has is no change (a brand that only lacks the fill blanks of the one held neither).
    // A brand is cut to its field's 40 characters.
    struct EditOutcome {
        bool changed = false;
        std::string refusal;
        std::string error;
    };
    EditOutcome setBrand(int row, std::string_view cp1252);
    EditOutcome setUnitValue(int row, std::optional<double> value);
    EditOutcome setDiscount(int row, std::optional<double> value);

    // --- a block pasted into the grid over the shown lot, by the rules a spreadsheet import
    // follows (pasteBlock in blockimport.h): rows are cdsLote() rows in the order the grid shows
    // them, currentRow an index into rows (-1: no current cell), columns the columns shown that
    // take values, in display order, firstColumn the index into columns of the first at or right
    // of the current cell. All or nothing, one change of the proposal; listeners are told Item for
    // each row changed.
    struct PasteOutcome {
        bool ok = false;
        std::string message;  // UTF-8: why nothing was pasted, in the grid's words
        int values = 0;       // values written
        int rounded = 0;      // of them, rounded to their column's decimals
        struct Cell {
            int row = 0;
            EntryColumn column{};
            FilledText brand;             // Brand: what it held before
            std::optional<double> value;  // UnitValue, Discount: what it held before
        };
        std::vector<Cell> written;  // every value written, with what its cell held before
        std::vector<int> rows;      // the rows changed
    };
    PasteOutcome pasteBlock(const std::vector<std::vector<std::string>>& block, const std::vector<int>& rows,
                            int currentRow, const std::vector<EntryColumn>& columns, std::size_t firstColumn);

    // --- the proposal's own entries, which the participant line carries (validity, deadline,
    // observations) or printing reads (the letterhead). Setting a different text is a change.
    struct Entries {
        std::string validity;      // edtValidade, CP1252, "" when empty
        std::string deadline;      // edtProposta
        std::string observations;  // mmObs
        bool letterhead = false;   // chkTimbrado (printing only: not a change of the proposal)
    };
    const Entries& entries() const { return entries_; }
    void setValidity(std::string cp1252);
    void setDeadline(std::string cp1252);
    void setObservations(std::string cp1252);
    void setLetterhead(bool on);
    // A participant field was edited (its variable is stored when the field is left).
    void participantEdited();

    // Something the supplier typed, pasted, imported or cleared since the file was loaded or last
    // saved (never after a failed load).
    bool changed() const { return changed_ && !invalid_; }

    // --- "Limpar": whether there is anything of the supplier's in the items to lose (brands, and
    // the unit values in price mode or the discounts in discount mode), and the clearing of every
    // item of every lot (then the current lot shown again), a change when there was anything.
    // The entries are the window's to clear (through their setters).
    bool hasEntries() const;
    void clearEntries();

    // --- saving, in two runs of checks around the end of the editing in progress (the window's
    // focus move stores the participant fields and commits an open cell, and the later checks
    // read what it stored). Each list holds, in order, the checks that apply; the window shows
    // them one at a time and stops at a refusal or a No. They set vDtValidade and vDtPrazo.
    std::vector<SaveCheck> checksBeforeEditingEnds(const SaveFields& fields, ProcessVariables& vars) const;
    // The refusal of a typed date that is no date (printing checks it too), if any.
    static std::optional<SaveCheck> dateRefusal(const SaveFields& fields);
    std::vector<SaveCheck> checksAfterEditingEnds(const SaveFields& fields, ProcessVariables& vars);

    // Writes the proposal safely into path() with entries(), renames it after the document
    // (asking through confirmReplace, with the other file's name, before replacing another
    // file). The write recomputes nothing; afterwards, whatever the outcome, the first lot is
    // current and shown (showLot: its totals recomputed), as after opening. starting(total) is
    // told the number of items before the first line is written; the options' progress then runs
    // after each item line. A success clears changed(). Refused after a failed load.
    SaveOutcome save(ProcessVariables& vars, const SaveOptions& options,
                     const std::function<void(int total)>& starting,
                     const std::function<bool(const std::string& existingName)>& confirmReplace);

    // --- spreadsheet: every item into a CSV file (exportItemsCsv), written as safely as a save
    // writes the proposal; and the prices and brands of a CSV into the items (importPricesCsv,
    // in the current pricing mode), after which the current lot is shown again when anything
    // changed (a change). Both need a proposal that loaded.
    SpreadsheetExport exportItems(const std::filesystem::path& target) const;
    SpreadsheetImport importPrices(std::string_view csvBytes);

    // Shows the lot of an item a save could not write. The item's row in cdsLote(), or nothing
    // when there is no such lot or item.
    std::optional<int> showItem(const ItemRef& item);

private:
    void notify(Change change, int row = -1);
    // Recomputes the shown lot's totals in order, stopping at the first that fails (totalsError_).
    void recomputeShown();
    EditOutcome stored(int row, bool changed);
    // A text entry set: a different text is a change.
    void setEntry(std::string Entries::*entry, std::string cp1252);
    // A unit value or a discount of a shown item, judged by the price rules.
    EditOutcome setPrice(int row, PriceField field, std::optional<double> Item::*member, std::optional<double> value);
    void rename(SaveOutcome& outcome, const ProcessVariables& vars,
                const std::function<bool(const std::string&)>& confirmReplace);

    Proposal proposal_;
    std::size_t lot_ = 0;  // the current lot's index in proposal_.lots
    bool atFirst_ = true, atLast_ = true;
    std::vector<std::size_t> shown_;
    std::string totalsError_;
    std::optional<std::size_t> failingRow_;  // the shown item whose quantity stopped the totals
    Entries entries_;
    bool changed_ = false;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 0;
    std::filesystem::path path_;
    std::string documentInName_;  // the document a save put into the file's name
    bool invalid_ = false;
    PricingMode mode_ = PricingMode::Price;
};

}  // namespace ofx::proposal
