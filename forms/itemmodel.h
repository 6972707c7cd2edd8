#pragma once
// The item grid's model: the items of the lot the open proposal shows (OpenProposal::cdsLote),
// one row each, in the grid's columns. What the supplier types or pastes goes to the open
// proposal, which applies the price rules and recomputes the totals; the model only tells the
// view which cells changed, from what the proposal tells its listeners. A pasted block goes to the
// proposal whole (OpenProposal::pasteBlock), under the rules a spreadsheet import follows.
#include "grid/gridmodel.h"

#include <utility>

namespace ofx::proposal {
class OpenProposal;
}

namespace ofx::forms {

class ItemModel : public grid::GridModel {
    Q_OBJECT
public:
    // The grid's columns, in their order on screen.
    enum Column {
        Lote,           // hidden
        Lancamento,
        Codigo,
        Item,
        Marca,
        Unidade,
        Quantidade,
        ValorUnitario,
        Desconto,       // discount mode only
        ValorDesconto,  // discount mode only
        ValorTotal,
        ColumnCount
    };

    // The proposal must outlive the model.
    explicit ItemModel(proposal::OpenProposal& proposal, QObject* parent = nullptr);
    ~ItemModel() override;

    int rows() const override;
    grid::CellValue cellValue(int row, int column) const override;
    std::optional<QString> writeCells(const std::vector<CellWrite>& writes,
                                      std::vector<grid::CellValue>& before) override;
    int textLimit(int column) const override;
    std::optional<PasteResult> pasteBlock(const QList<QStringList>& block, const PasteTarget& target) override;

private:
    // Collects the rows the proposal says changed while it runs, then tells the view once.
    class Writing;
    proposal::OpenProposal& proposal_;
    int listener_ = -1;
    bool writing_ = false;                // within writeCells
    std::pair<int, int> changedRows_;     // the first and last row it changed
};

}  // namespace ofx::forms
