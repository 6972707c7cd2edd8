/*
 * Shows the items of the lot the open proposal shows as grid rows and passes edits and pastes back
 * to the proposal. Reads go through shownItem for each column. writeCells checks every write, then
 * applies them one at a time and puts back earlier ones if the proposal refuses one. pasteBlock
 * maps the target's columns to the proposal's entry columns and hands over the whole block. Both
 * run under a Writing guard: while writing_ is set, the listener only widens changedRows_, and the
 * guard's destructor sends dataChanged once.
 */
#include "forms/itemmodel.h"

#include "proposal/openproposal.h"
#include "proposal/recordlayout.h"
#include "qtext/qtext.h"
#include "text/numbers.h"

#include <algorithm>

namespace ofx::forms {

namespace {

using grid::CellValue;

// An empty optional gives an empty cell; a value is widened to the 64-bit integer a cell holds.
CellValue integer(const std::optional<std::int32_t>& v)
{
    return v ? CellValue(std::int64_t{*v}) : CellValue();
}

CellValue decimal(const std::optional<double>& v)
{
    return v ? CellValue(*v) : CellValue();
}

// Shown without the blanks that fill it to its field's width.
CellValue text(const proposal::FilledText& t)
{
    // A null text gives an empty cell; other text is decoded from CP1252 bytes.
    return t.isNull() ? CellValue() : CellValue(qtext::fromCp1252(t.text));
}

// A number cell's new value: empty, or the number written.
std::optional<double> numberOf(const CellValue& v)
{
    // Double and integer cells pass through. A text with its dots removed goes to
    // num::parseDecimal, so "1.234,5" is parsed as "1234,5". A blank text or any other cell gives
    // an empty value, which clears the number.
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return double(*i);
    if (const auto* s = std::get_if<QString>(&v); s && !s->trimmed().isEmpty()) {
        QString plain = s->trimmed();
        plain.remove(QLatin1Char('.'));
        return num::parseDecimal(plain.toStdString());
    }
    return std::nullopt;
}

bool editable(int column)
{
    // Only these three columns take writes; writeCells refuses a batch that names any other.
    return column == ItemModel::Marca || column == ItemModel::ValorUnitario || column == ItemModel::Desconto;
}

}  // namespace

ItemModel::ItemModel(proposal::OpenProposal& proposal, QObject* parent) : GridModel(parent), proposal_(proposal)
{
    using Change = proposal::OpenProposal::Change;
    listener_ = proposal_.addListener([this](Change change, int row) {
        // Inside a write, the row is only added to the range that the Writing guard reports when
        // it ends.
        if (change == Change::Item && writing_) {
            changedRows_.first = std::min(changedRows_.first, row);
            changedRows_.second = std::max(changedRows_.second, row);
        } else if (change == Change::Item) {
            // Cell by cell: a view repaints one changed cell alone, but a whole range as all of it.
            for (const int c : {Marca, ValorUnitario, Desconto, ValorTotal})
                emit dataChanged(index(row, c), index(row, c));
        }
        else if (change == Change::LotShown) {
            // A different lot replaces every row, so the view reloads everything instead of
            // updating cells.
            beginResetModel();
            endResetModel();
        }
    });
}

ItemModel::~ItemModel()
{
    // Unregisters the callback, which captures this, so the proposal never calls into a destroyed
    // model.
    proposal_.removeListener(listener_);
}

int ItemModel::rows() const
{
    return static_cast<int>(proposal_.cdsLote().size());
}

CellValue ItemModel::cellValue(int row, int column) const
{
    // A row out of range gives an empty cell without asking the proposal for an item.
    if (row < 0 || row >= rows())
        return {};
    const proposal::Item& item = proposal_.shownItem(row);
    switch (column) {
    // The lot comes from the proposal's data, not from a field of the item.
    case Lote: return integer(proposal_.data().lotOf(item));
    case Lancamento: return integer(item.entry);
    case Codigo: return integer(item.code);
    case Item: return text(item.description);
    case Marca: return text(item.brand);
    case Unidade: return text(item.unit);
    case Quantidade: return text(item.quantity);
    case ValorUnitario: return decimal(item.unitValue);
    case Desconto: return decimal(item.discount);
    case ValorDesconto: return decimal(item.discountValue);
    case ValorTotal: return decimal(item.total);
    default: return {};
    }
}

int ItemModel::textLimit(int column) const
{
    // Only Marca has a length limit; every other column gives 0.
    return column == Marca ? proposal::fieldSize(proposal::ItemField::DS_MARCA) : 0;
}

class ItemModel::Writing {
public:
    explicit Writing(ItemModel& model) : model_(model)
    {
        model_.writing_ = true;
        // Starts as an empty range, with first above last. With 10 rows it is {10, -1}; a change
        // on row 3 makes it {3, 3}, and a later one on row 7 makes it {3, 7}.
        model_.changedRows_ = {model_.rows(), -1};
    }
    ~Writing()
    {
        model_.writing_ = false;
        const auto [first, last] = model_.changedRows_;
        // If no row changed, first stays above last and nothing is sent. The range for several
        // rows also covers Unidade and Quantidade, which lie between Marca and ValorTotal.
        if (first == last)
            for (const int c : {Marca, ValorUnitario, Desconto, ValorTotal})
                emit model_.dataChanged(model_.index(first, c), model_.index(first, c));
        else if (first < last)
            emit model_.dataChanged(model_.index(first, Marca), model_.index(last, ValorTotal));
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

private:
    ItemModel& model_;
};

std::optional<QString> ItemModel::writeCells(const std::vector<CellWrite>& writes, std::vector<CellValue>& before)
{
    using Outcome = proposal::OpenProposal::EditOutcome;
    // A non-text Marca value writes an empty brand. A brand whose CP1252 round trip differs from
    // what was typed is refused before it reaches the proposal. Every column other than
    // ValorUnitario is written as a discount.
    const auto write = [this](const CellWrite& w) -> Outcome {
        if (w.column == Marca) {
            const auto* s = std::get_if<QString>(&w.value);
            const QString typed = s ? *s : QString();
            const std::string bytes = qtext::toCp1252(typed);
            if (qtext::fromCp1252(bytes) != typed) {
                Outcome refused;
                // Named as the grid names a pasted cell: by the item's code and the column.
                const auto code = proposal_.shownItem(w.row).code;
                refused.refusal = QStringLiteral("Código %1, Marca: \"%2\" tem caracteres que não podem ser gravados.")
                                      .arg(code ? QString::number(*code) : QString(), typed)
                                      .toStdString();
                return refused;
            }
            return proposal_.setBrand(w.row, bytes);
        }
        const std::optional<double> value = numberOf(w.value);
        return w.column == ValorUnitario ? proposal_.setUnitValue(w.row, value) : proposal_.setDiscount(w.row, value);
    };

    // Every target is checked before the first write, so a bad cell leaves everything unchanged.
    for (const CellWrite& w : writes)
        if (w.row < 0 || w.row >= rows() || !editable(w.column))
            return QStringLiteral("Esta célula não aceita valores.");
    if (inputBlocked())
        return QStringLiteral("A proposta está sendo gravada; tente de novo.");

    // All or nothing: the proposal judges each value as it takes it; a refusal puts back the
    // values already written, the last first. The rows changed are told once, at the end.
    const Writing told(*this);
    std::vector<CellValue> old;
    QString error;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Captured before the write, so old[i] always pairs with writes[i].
        old.push_back(cellValue(writes[i].row, writes[i].column));
        Outcome outcome;
        try {
            outcome = write(writes[i]);
        } catch (const std::exception& e) {
            // A thrown error is handled like a refusal, so the values already written are put
            // back.
            outcome.refusal = e.what();
        }
        if (!outcome.refusal.empty()) {
            // The refused write changed nothing, so its saved value is dropped. If write 3 of 5
            // fails, old keeps two values, restored at index 1 and then 0. The outcomes of the
            // restoring writes are ignored.
            old.pop_back();
            for (std::size_t j = old.size(); j-- > 0;)
                write({writes[j].row, writes[j].column, old[j]});
            return QString::fromStdString(outcome.refusal);
        }
        // Errors do not stop the batch; only the first is reported.
        if (!outcome.error.empty() && error.isEmpty())
            error = QString::fromStdString(outcome.error);
    }
    // Appended only on success, after whatever the caller's vector already held.
    before.insert(before.end(), old.begin(), old.end());
    if (!error.isEmpty())
        emit errorOccurred(error);
    return std::nullopt;
}

std::optional<grid::GridModel::PasteResult> ItemModel::pasteBlock(const QList<QStringList>& block,
                                                                  const PasteTarget& target)
{
    using proposal::EntryColumn;
    PasteResult result;
    if (inputBlocked()) {
        result.refusal = QStringLiteral("A proposta está sendo gravada; tente de novo.");
        return result;
    }
    const auto entryOf = [](int column) -> std::optional<EntryColumn> {
        switch (column) {
        case Marca: return EntryColumn::Brand;
        case ValorUnitario: return EntryColumn::UnitValue;
        case Desconto: return EntryColumn::Discount;
        default: return std::nullopt;
        }
    };
    std::vector<EntryColumn> columns;
    std::size_t firstColumn = 0;
    // Keeps only the editable columns and counts the kept ones left of the target's first column.
    // Targets {Item, Marca, Unidade, ValorUnitario} with firstColumn 3 give {Brand, UnitValue} and
    // firstColumn 1.
    for (std::size_t k = 0; k < target.columns.size(); ++k)
        if (const auto entry = entryOf(target.columns[k])) {
            columns.push_back(*entry);
            if (static_cast<int>(k) < target.firstColumn)
                ++firstColumn;
        }
    std::vector<std::vector<std::string>> cells;
    cells.reserve(std::size_t(block.size()));
    for (const QStringList& line : block) {
        cells.emplace_back();
        for (const QString& cell : line)
            cells.back().push_back(cell.toStdString());
    }

    proposal::OpenProposal::PasteOutcome pasted;
    {
        // The guard ends before the outcome is checked, so rows the proposal reports are repainted
        // even when it refuses the paste.
        const Writing told(*this);
        pasted = proposal_.pasteBlock(cells, target.rows, target.currentRow, columns, firstColumn);
    }
    if (!pasted.ok) {
        result.refusal = QString::fromStdString(pasted.message);
        return result;
    }
    result.values = pasted.values;
    result.rounded = pasted.rounded;
    // Each written cell's earlier value is mapped back to its grid column so the grid can undo the
    // paste.
    for (const auto& cell : pasted.written) {
        switch (cell.column) {
        case EntryColumn::Brand: result.before.push_back({cell.row, Marca, text(cell.brand)}); break;
        case EntryColumn::UnitValue: result.before.push_back({cell.row, ValorUnitario, decimal(cell.value)}); break;
        case EntryColumn::Discount: result.before.push_back({cell.row, Desconto, decimal(cell.value)}); break;
        }
    }
    return result;
}

}  // namespace ofx::forms
