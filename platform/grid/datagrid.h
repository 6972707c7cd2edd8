#pragma once
// An item grid over a GridModel: columns with their formats and editors, cell editors that write
// at once, a footer with per-column summaries, display-only sorting and filtering, paste, copy
// and undo.
//
// - Grid column c is model column c. The model belongs to the caller and tells the grid what
//   changed with Qt's own signals: dataChanged for changed cells (the footer recomputes), a reset
//   when its rows are others (the first row becomes current, the undo history is forgotten).
// - The grid's current row is the view's current cell's row, as a row of the model
//   (currentRowChanged).
// - A cell's editor closing (Enter, Tab, another cell or row, focus leaving the grid within the
//   window, commitEditing()) writes its value through the model, all through one commit: a
//   currency text that is no number ("12.50", "7.5", ",") is refused there, whichever way the
//   editor closes, and so is a number the column's commitCheck refuses or a value the model's
//   writeCells refuses: the cell keeps its value, the grid takes the focus back and inputRefused
//   says why. Escape drops the typed value. An editor left with the text it opened with writes
//   nothing.
// - Enter goes to the next focusable cell, and past the last one of a row to the first focusable
//   cell of the next row; Tab and Shift+Tab likewise. Arrow keys, Home and End skip cells that
//   cannot be focused, and so does the mouse.
// - Rows cannot be inserted or deleted from the grid (Insert, Ctrl+Delete do nothing).
// - Rows are selected whole; Shift and Ctrl with the arrows or the mouse select several (for
//   Copy). The current row is the current cell's whatever else is selected.
// - A header click emits headerClicked and sorts the display by that column (click again for
//   descending); the drop-down at a header's right edge filters the display on one value of the
//   column. Neither touches the model or the order of its rows.
// - Ctrl+V pastes a tab-separated block (as spreadsheets copy it) over the editable cells shown,
//   Ctrl+C copies rows as such a block, Ctrl+Z takes back the last paste or cell change: see
//   paste(), copyText() and undo(). In an open editor Ctrl+V inserts one value the editor takes
//   as it is; a block, or a value it cannot take ("4,583333" in a four-decimal cell), goes
//   through paste() on that cell instead (rounded, or refused with a message), and Ctrl+Z is
//   the editor's own.
#include "grid/gridcolumn.h"
#include "grid/gridmodel.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLineEdit;

namespace ofx::grid {

class FooterBar;
class GridView;
class GridDelegate;

// The display's sorting and per-column value filters over a GridModel.
class DisplayProxy : public QSortFilterProxyModel {
public:
    explicit DisplayProxy(QObject* parent = nullptr);
    void setColumnFilter(int column, const QString& value);  // shows rows whose text is value
    void clearColumnFilter(int column);
    bool hasColumnFilter(int column) const { return filters_.contains(column); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QHash<int, QString> filters_;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The model shown (nullptr: none). The caller owns it; it may go before the grid, which then
    // shows nothing. Its columns show with their visibility and width, also those it gets later.
    void setModel(GridModel* model);
    GridModel* model() const { return model_; }

    // Adds a column to the model (set it first); columns show in the order added. Returns the
    // column's index, -1 without a model.
    int addColumn(const GridColumn& column);
    int columnCount() const;
    int columnIndex(const QString& name) const;  // -1 when there is none of that name
    const GridColumn& column(int c) const;
    void setColumnVisible(int c, bool visible);
    void setColumnWidth(int c, int width);
    void setColumnEditable(int c, bool editable);
    void setColumnFocusable(int c, bool focusable);
    bool isColumnVisible(int c) const;
    int columnWidth(int c) const;

    // Shown over an empty grid.
    void setEmptyText(const QString& text);
    QString emptyText() const;

    // While blocked the grid takes no input at all: no key, mouse, wheel or menu reaches it, no
    // cell is edited and its row does not change; an editor open at that moment is closed, its
    // value written as Enter writes it. The model refuses every write meanwhile. For a long
    // operation that lets the event loop turn. Call it before the operation touches the rows.
    void setInputBlocked(bool blocked);
    bool inputBlocked() const;

    // The footer's text under a column ("" when it has none).
    QString footerText(int c) const;
    // Where and how the footer draws it (footer coordinates): the column's cell less 3 px each
    // side; a text wider than that gets a smaller font and, if it still does not fit, more room
    // to the left. Never cut; a sum also shows whole as a tool tip.
    struct FooterCell {
        QRect rect;
        QFont font;
        Qt::Alignment alignment;
        QString text;
    };
    FooterCell footerCell(int c) const;

    // Display-only filter on one column's shown text; the drop-down offers the same.
    void setColumnFilter(int c, const QString& value);
    void clearColumnFilter(int c);
    QStringList filterValues(int c) const;  // the distinct texts of the column, sorted

    // The current cell as a model row and column; -1 if none.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int c);

    // An editor is open on a cell.
    bool isEditing() const;
    // Ends the editing in progress as Enter does, without moving on: true when there was none or
    // its value was taken, false when it was refused (inputRefused has been emitted).
    bool commitEditing();

    // --- clipboard and undo
    // The column whose value names a row in the paste's refusals ("Código 12") and finds the rows
    // of a block pasted with captions (-1, the default: none; rows are named by their number).
    void setKeyColumn(int c);
    int keyColumn() const { return keyColumn_; }
    // The columns that Copy writes, in this order; empty (the default): the visible columns in
    // display order.
    void setCopyColumns(const QList<int>& columns);

    // Ctrl+C: the selected rows (every row shown when at most one row is selected), in display
    // order, as a tab-separated block with the columns' captions first. A number is written in
    // the plain Brazilian form with four decimals ("1234,5600"; an integer as it is), also a
    // text shown as a number (in a displayFormat column), a text without its trailing blanks.
    QString copyText() const;
    // Puts copyText() on the clipboard as plain text.
    void copy();

    // Ctrl+V: pastes a tab-separated block (parseTabText). A model that takes whole blocks
    // (GridModel::pasteBlock) places, judges and writes it by its own rules; its refusal is said
    // as the grid's own are, and what it wrote is undone as the grid's paste is, with cellEdited
    // and pasted as below. Otherwise the grid pastes it from the current cell rightwards over the
    // editable columns shown, in display order, and downwards over the rows in the order the grid
    // shows them (display sorting and filtering included); a single value goes into the current
    // cell. A block whose first line holds the key column's caption and the caption of
    // an editable column is placed by caption and by key value instead, over every row shown
    // (a key found on several rows fills them in order); other columns of it are ignored.
    // Every value is judged before anything is written: a currency value is read as a typed one
    // (num::readTypedNumber), rounded half away from zero to the column's decimals, and must
    // pass its inputConstraint and commitCheck; a text must be at most the model's textLimit.
    // On a refusal, or a block longer than the rows below or wider than the editable columns to
    // the right, nothing is written and inputRefused says why. Otherwise every value goes to the
    // model in one writeCells call (whose refusal is shown the same way); cellEdited follows for
    // each cell and pasted once. True when it was written. An open editor is closed first,
    // without its text.
    bool paste(const QString& text);
    void pasteFromClipboard();

    // Ctrl+Z: puts back the cells of the last paste or cell change (an earlier one on the next
    // call), as a paste writes them, and makes the first of them current; cellEdited follows.
    // The history is forgotten whenever the model is reset or another model is set. False, and
    // nothing said, when there is nothing to undo.
    bool undo();
    bool canUndo() const { return !history_.empty(); }

    QTableView* view() const;
    DisplayProxy* proxy() const { return proxy_; }

signals:
    void headerClicked(int column);
    // The model's errorOccurred (a write stored, but what follows from it failed), or an undo the
    // model refused; connect it to a message (the grid shows none itself).
    void errorOccurred(const QString& message);
    // A typed or pasted text was refused when its editor closed; the message says how to type it.
    // Emitted while the event that closed the editor is still being handled: show it queued.
    void inputRefused(const QString& message);
    // The user changed a cell's value (typed, pasted or undone; emitted only when its value
    // differs); row of the model.
    void cellEdited(int row, int column);
    // A paste was written: how many values, and how many of them were rounded to their column's
    // decimals.
    void pasted(int values, int rounded);
    // The current cell is on another row of the model (-1: none).
    void currentRowChanged(int row);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class GridView;
    friend class GridDelegate;
    void refuseInput(const QString& message);
    void fitRowHeight();
    void showColumns(int first, int last);
    void onModelReset();
    void showFilterMenu(int column, const QPoint& globalPos);
    void invalidateFooter();
    bool isFocusable(int c) const;
    QList<int> editableColumnsShown() const;
    QString copyCell(int row, int c) const;
    QString rowName(int row) const;
    struct PastedValue;
    std::optional<PastedValue> readPasted(int row, int c, const QString& text, QString& refusal) const;
    bool applyWrites(const std::vector<GridModel::CellWrite>& writes);
    // Keeps a paste's cells with their earlier values for undo; cellEdited for those that changed.
    void remember(const std::vector<GridModel::CellWrite>& before);
    void recordEdit(int row, int c, const CellValue& before);
    void pasteIntoEditor(QLineEdit* editor);
    void dropEditor();  // closes an open editor without writing its text
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<GridModel> model_;
    DisplayProxy* proxy_;
    GridView* view_;
    GridDelegate* delegate_;
    FooterBar* footer_;
    QString emptyText_;
    bool inputBlocked_ = false;
    bool settingModel_ = false;
    mutable std::map<int, QString> sums_;  // Sum footers computed since the rows last changed
    int keyColumn_ = -1;
    QList<int> copyColumns_;
    // What undo puts back, the last change last: each entry the cells' earlier values.
    std::vector<std::vector<GridModel::CellWrite>> history_;
};

}  // namespace ofx::grid
