#pragma once
// The model a DataGrid shows: a Qt table model over rows that its subclass owns, one model column
// per grid column. This class does what every grid needs from a column's settings (GridColumn:
// display format, alignment, grey cells, which cells are editable, the editor's text, the
// sort role); a subclass gives the cells' values and stores what is written, and tells the
// view what changed with Qt's own signals (dataChanged for the cells that changed,
// beginResetModel/endResetModel when the rows are others).
#include "grid/gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace ofx::grid {

// A cell's value: nothing, a text (shown as it is), a whole number or a decimal.
using CellValue = std::variant<std::monostate, QString, std::int64_t, double>;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    int addColumn(const GridColumn& column);
    const GridColumn& column(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    // Changes a column's settings (visibility and width are the view's business).
    void updateColumn(int c, const std::function<void(GridColumn&)>& change);

    // --- what a subclass gives
    virtual int rows() const = 0;
    virtual CellValue cellValue(int row, int column) const = 0;

    // Writes cells (typed, pasted or put back by an undo), all or nothing: every value is judged
    // before the first is stored. A refusal (a message ready to show) stores nothing. `before`
    // gets each cell's value as it was, in the order of `writes`. Writing a value a cell already
    // has changes nothing. The subclass emits dataChanged for what changed (the cells written and
    // what follows from them, such as a total), and errorOccurred for a failure that did not stop
    // the write (a total that could not be recomputed).
    struct CellWrite {
        int row = 0;
        int column = 0;
        CellValue value;
    };
    virtual std::optional<QString> writeCells(const std::vector<CellWrite>& writes, std::vector<CellValue>& before) = 0;

    // A block pasted (Ctrl+V), for a model that places and judges a whole block itself, under its
    // own rules, instead of the grid doing it cell by cell (DataGrid::paste). The block is as
    // parseTabText reads it; target says what the grid shows. Returns nothing to leave the block
    // to the grid (the default). Otherwise the model writes the block, all or nothing, and emits
    // dataChanged for what changed; the result says why nothing was written (ready to show after
    // "Nada foi colado. "), or how many values were written and rounded, and each cell written
    // with the value it had, which the grid's undo writes back through writeCells.
    struct PasteTarget {
        std::vector<int> rows;     // the model's rows shown, in display order
        int currentRow = -1;       // index into rows of the current cell's row; -1: none
        std::vector<int> columns;  // the columns shown that take values, in display order
        int firstColumn = 0;       // index into columns of the first at or right of the current cell
    };
    struct PasteResult {
        std::optional<QString> refusal;
        int values = 0;
        int rounded = 0;
        std::vector<CellWrite> before;
    };
    virtual std::optional<PasteResult> pasteBlock(const QList<QStringList>& block, const PasteTarget& target);

    // The most characters a text cell takes (0: no limit); a longer text is refused by a paste and
    // cannot be typed. Texts a subclass cannot store (characters of no code page it knows) it
    // refuses in writeCells.
    virtual int textLimit(int column) const;

    // Refuses every write through the model while set.
    void setInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    bool inputBlocked() const { return inputBlocked_; }

    // A cell's value as a number: decimals and integers as they are, a text converted as a
    // Brazilian number ("1.234,5"); nothing for an empty cell or a text that is no number.
    std::optional<double> cellNumber(int row, int c) const;
    // The text a cell shows (its column's display format).
    QString cellText(int row, int c) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The editor's text written through writeCells, converted as its column takes it: a Currency
    // column's text read by num::readTypedNumber ("1.234,5", "R$ 4,75") and rounded to the column's
    // decimals, as a double, a blank text as nothing (a text that is no number is refused with
    // num::typedNumberHint); a Text column's text as it is. A text equal to the cell's editor text
    // writes nothing. True when the cell's value changed; a refusal is told by writeRefused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static constexpr int SortRole = Qt::UserRole + 1;

signals:
    // A write was stored but something that follows from it failed; the message is ready to show.
    void errorOccurred(const QString& message);
    // setData refused the editor's text (writeCells' refusal).
    void writeRefused(const QString& message);

private:
    std::vector<GridColumn> columns_;
    bool inputBlocked_ = false;
};

}  // namespace ofx::grid
