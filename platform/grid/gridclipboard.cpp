// DataGrid's paste, copy and undo.
#include "grid/datagrid.h"

#include "grid/tabtext.h"

#include "text/numbers.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>

#include <algorithm>
#include <map>
#include <set>

namespace ofx::grid {

namespace {

constexpr std::size_t historyDepth = 100;

QString nothingPasted(const QString& why) { return QStringLiteral("Nada foi colado. ") + why; }

QString plural(qsizetype n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
}

QString normalCaption(const QString& caption) { return caption.trimmed().toCaseFolded(); }

}  // namespace

struct DataGrid::PastedValue {
    CellValue value;
    bool rounded = false;
};

// Sets the column that names rows in refusal messages and that places a captioned block by key; it
// is used only while it lies between 0 and columnCount(), so -1 turns both off.
void DataGrid::setKeyColumn(int c) { keyColumn_ = c; }

void DataGrid::setCopyColumns(const QList<int>& columns) { copyColumns_ = columns; }

// Walks the header in visual order rather than model order, so a paste's block columns line up
// with what the user sees after columns are moved; only columns that are shown, editable and
// focusable take values.
QList<int> DataGrid::editableColumnsShown() const
{
    QList<int> columns;
    const QHeaderView* header = view()->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const GridColumn& col = column(c);
        if (!view()->isColumnHidden(c) && col.editable && col.focusable)
            columns << c;
    }
    return columns;
}

// Names a row for a refusal: "Código 12" when a key column is set (its caption plus the trimmed
// cell text), otherwise "Linha N", where N is the row's position in the display plus one, or its
// model row plus one when the filter hides it.
QString DataGrid::rowName(int row) const
{
    if (keyColumn_ >= 0 && keyColumn_ < columnCount())
        return column(keyColumn_).caption + u' ' + model_->cellText(row, keyColumn_).trimmed();
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    return QStringLiteral("Linha %1").arg((shown.isValid() ? shown.row() : row) + 1);
}

// --- copy -------------------------------------------------------------------------------

QString DataGrid::copyCell(int row, int c) const
{
    // Picks the text by the stored variant: an integer as it is, a double with four decimals, a
    // string in a displayFormat column as its number if the model reads one; any other variant
    // copies as an empty cell.
    const CellValue v = model_->cellValue(row, c);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::fromStdString(num::formatPattern(*d, "0.0000"));
    if (const auto* s = std::get_if<QString>(&v)) {
        if (!column(c).displayFormat.isEmpty())
            if (const auto d = model_->cellNumber(row, c))
                return QString::fromStdString(num::formatPattern(*d, "0.0000"));
        // Only trailing blanks are cut, so "  ab  " copies as "  ab".
        QString text = *s;
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        text.truncate(end);
        return text;
    }
    return {};
}

QString DataGrid::copyText() const
{
    if (!model_)
        return {};
    // An empty copyColumns_ means the visible columns in the header's visual order, so moved
    // columns copy as they are shown.
    QList<int> columns = copyColumns_;
    if (columns.isEmpty()) {
        const QHeaderView* header = view()->horizontalHeader();
        for (int v = 0; v < header->count(); ++v)
            if (!view()->isColumnHidden(header->logicalIndex(v)))
                columns << header->logicalIndex(v);
    }
    // The selection is in display rows of the proxy; the set sorts them and merges overlapping
    // ranges, so a row selected twice is copied once.
    std::set<int> selected;  // display rows
    for (const QItemSelectionRange& range : view()->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            selected.insert(r);
    std::vector<int> rows;
    // A single selected row (or none) copies every row shown: with rows 2 and 5 selected only
    // those two go out, with only row 2 selected all of them do.
    if (selected.size() >= 2) {
        rows.assign(selected.begin(), selected.end());
    } else {
        for (int r = 0; r < proxy_->rowCount(); ++r)
            rows.push_back(r);
    }
    QList<QStringList> block;
    QStringList captions;
    for (int c : columns)
        captions << column(c).caption;
    block << captions;
    for (int r : rows) {
        // Each display row is mapped back to its model row, because copyCell reads the model.
        const int source = proxy_->mapToSource(proxy_->index(r, 0)).row();
        QStringList cells;
        for (int c : columns)
            cells << copyCell(source, c);
        block << cells;
    }
    return tabText(block);
}

void DataGrid::copy()
{
    // QClipboard::setMimeData takes ownership of the object, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setText(copyText());
    QApplication::clipboard()->setMimeData(mime);
}

// --- paste ------------------------------------------------------------------------------

std::optional<DataGrid::PastedValue> DataGrid::readPasted(int row, int c, const QString& text, QString& refusal) const
{
    // The prefix puts the row and column first in every refusal, as in "Código 12, Valor: ...".
    const GridColumn& col = column(c);
    const QString where = rowName(row) + QStringLiteral(", ") + col.caption + QStringLiteral(": ");
    // Currency text is read as typed text, so the same rules as an editor apply; all other columns
    // take the text unchanged.
    if (col.editor == EditorKind::Currency) {
        // A blank currency value is accepted as a default CellValue and is not counted as rounded.
        if (text.trimmed().isEmpty())
            return PastedValue{};
        const std::string typed = text.toStdString();
        const num::TypedNumber n = num::readTypedNumber(typed);
        if (!n.number) {
            refusal = where + QString::fromStdString(num::typedNumberHint(typed));
            return std::nullopt;
        }
        // Rounds to the column's decimals before any check, so inputConstraint sees the rounded
        // digit counts and commitCheck sees the value that would be stored.
        const num::RoundedNumber r = num::roundTypedNumber(n, col.decimals);
        CurrencyInput input;
        input.negative = r.number.negative;
        input.integerDigits = r.number.integerDigits;
        input.decimals = r.number.decimals;
        input.value = r.number.value;
        if (col.inputConstraint && !col.inputConstraint(input)) {
            refusal = where + QStringLiteral("\"%1\" não é aceito nesta coluna.").arg(text.trimmed());
            return std::nullopt;
        }
        if (col.commitCheck) {
            if (const QString why = col.commitCheck(r.number.value); !why.isEmpty()) {
                refusal = where + why;
                return std::nullopt;
            }
        }
        return PastedValue{r.number.value, r.rounded};
    }
    // Characters the model cannot store are its writeCells' to refuse.
    if (const int limit = model_->textLimit(c); limit > 0 && text.size() > limit) {
        refusal = where
                  + QStringLiteral("\"%1\" tem %2; cabem no máximo %3.")
                        .arg(text, plural(text.size(), "caractere", "caracteres"))
                        .arg(limit);
        return std::nullopt;
    }
    return PastedValue{text};
}

bool DataGrid::paste(const QString& text)
{
    // A blocked model refuses every write, so nothing is read or judged while it is blocked.
    if (!model_ || model_->inputBlocked())
        return false;
    // The open editor is closed first without writing its text, so it cannot write over a pasted
    // cell afterwards.
    dropEditor();
    const QList<QStringList> block = parseTabText(text);
    // An empty block, or a grid showing no rows, returns false without a message.
    if (block.isEmpty() || proxy_->rowCount() == 0)
        return false;
    const QList<int> editable = editableColumnsShown();
    if (editable.isEmpty())
        return false;

    // A model that takes the whole block places and judges it by its own rules.
    {
        // The target describes the shown rows as model rows in display order, with currentRow as a
        // position in that list and firstColumn as the index in columns where the current cell
        // lies.
        GridModel::PasteTarget target;
        for (int r = 0; r < proxy_->rowCount(); ++r)
            target.rows.push_back(proxy_->mapToSource(proxy_->index(r, 0)).row());
        const QModelIndex current = view()->currentIndex();
        target.currentRow = current.isValid() ? current.row() : -1;
        // firstColumn counts the editable columns left of the current cell: with editable columns
        // at visual positions 1, 3 and 5 and the current cell at 3, it is 1.
        const int currentVisual = current.isValid() ? view()->horizontalHeader()->visualIndex(current.column()) : 0;
        for (int c : editable) {
            target.columns.push_back(c);
            if (view()->horizontalHeader()->visualIndex(c) < currentVisual)
                ++target.firstColumn;
        }
        // An empty optional means the model does not take whole blocks, and the grid's own
        // placement below runs instead.
        if (const auto result = model_->pasteBlock(block, target)) {
            if (result->refusal) {
                refuseInput(nothingPasted(*result->refusal));
                return false;
            }
            // A model that wrote nothing gives no history entry and no pasted signal.
            if (result->before.empty())
                return false;
            remember(result->before);
            emit pasted(result->values, result->rounded);
            return true;
        }
    }

    std::vector<GridModel::CellWrite> writes;
    int rounded = 0;
    QString refusal;
    // Judges one value and queues its write; nothing reaches the model until every value has
    // passed, so one refusal leaves all cells as they were.
    const auto place = [&](int row, int c, const QString& cell) {
        const auto value = readPasted(row, c, cell, refusal);
        if (!value)
            return false;
        writes.push_back({row, c, value->value});
        rounded += value->rounded ? 1 : 0;
        return true;
    };

    // A first line of captions: the key column's and at least one editable column's.
    std::map<int, int> byCaption;  // block column -> grid column
    // keyCell is the first block column captioned like the key column; byCaption sends each
    // captioned block column to the first editable column with the same caption after trimming and
    // case folding.
    int keyCell = -1;
    if (keyColumn_ >= 0 && keyColumn_ < columnCount() && block.size() >= 1) {
        const QStringList& first = block.first();
        for (int j = 0; j < first.size(); ++j) {
            const QString caption = normalCaption(first.at(j));
            if (caption.isEmpty())
                continue;
            if (caption == normalCaption(column(keyColumn_).caption) && keyCell < 0)
                keyCell = j;
            for (int c : editable)
                if (caption == normalCaption(column(c).caption)) {
                    byCaption[j] = c;
                    break;
                }
        }
    }
    if (keyCell >= 0 && !byCaption.empty()) {
        // By key: the k-th line of a key goes to the k-th row shown with that key.
        std::map<QString, std::vector<int>> rowsOfKey;  // in display order
        // A second index by number lets a key typed in another form that reads as the same number
        // (such as "12,00" for "12") still find its rows.
        std::map<double, std::vector<int>> rowsOfNumber;
        for (int r = 0; r < proxy_->rowCount(); ++r) {
            const int source = proxy_->mapToSource(proxy_->index(r, 0)).row();
            const QString key = copyCell(source, keyColumn_).trimmed();
            rowsOfKey[key].push_back(source);
            if (const num::TypedNumber n = num::readTypedNumber(key.toStdString()); n.number)
                rowsOfNumber[n.value].push_back(source);
        }
        // Rows already filled are skipped, so two block lines with key 7 go to the first and
        // second rows shown with key 7, and a third such line is refused.
        std::set<int> filled;  // rows a line of the block went to
        for (int i = 1; i < block.size(); ++i) {
            const QStringList& line = block.at(i);
            // Lines whose cells are all blank are skipped rather than refused for lacking a key.
            if (std::all_of(line.begin(), line.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); }))
                continue;
            const QString key = keyCell < line.size() ? line.at(keyCell).trimmed() : QString();
            const std::vector<int>* rows = nullptr;
            if (auto it = rowsOfKey.find(key); it != rowsOfKey.end()) {
                rows = &it->second;
            } else if (const num::TypedNumber n = num::readTypedNumber(key.toStdString()); n.number) {
                if (auto byNumber = rowsOfNumber.find(n.value); byNumber != rowsOfNumber.end())
                    rows = &byNumber->second;
            }
            const QString keyName = column(keyColumn_).caption + u' ' + key;
            if (key.isEmpty()) {
                refuseInput(nothingPasted(QStringLiteral("A linha %1 do bloco não tem %2.").arg(i + 1).arg(column(keyColumn_).caption)));
                return false;
            }
            if (!rows) {
                refuseInput(nothingPasted(keyName + QStringLiteral(" não está entre as linhas mostradas.")));
                return false;
            }
            const auto free = std::find_if(rows->begin(), rows->end(), [&](int r) { return !filled.contains(r); });
            if (free == rows->end()) {
                refuseInput(nothingPasted(keyName + QStringLiteral(" aparece no bloco mais vezes do que nas linhas mostradas (%1).")
                                                        .arg(plural(qsizetype(rows->size()), "vez", "vezes"))));
                return false;
            }
            const int row = *free;
            filled.insert(row);
            // Short lines leave the columns they do not reach untouched; block columns without a
            // matching caption are never read.
            for (const auto& [j, c] : byCaption)
                if (j < line.size() && !place(row, c, line.at(j))) {
                    refuseInput(nothingPasted(refusal));
                    return false;
                }
        }
    } else {
        // By position, from the current cell.
        const QModelIndex current = view()->currentIndex();
        if (!current.isValid())
            return false;
        // Only editable columns at or right of the current cell's visual position take values, in
        // visual order.
        const int currentVisual = view()->horizontalHeader()->visualIndex(current.column());
        QList<int> columns;
        for (int c : editable)
            if (view()->horizontalHeader()->visualIndex(c) >= currentVisual)
                columns << c;
        qsizetype width = 0;
        for (const QStringList& line : block)
            width = std::max(width, line.size());
        // rowsBelow includes the current row: with 10 rows shown and the current cell on display
        // row 8, it is 2, so a block of 3 lines is refused.
        const int rowsBelow = proxy_->rowCount() - current.row();
        if (block.size() > rowsBelow) {
            refuseInput(nothingPasted(QStringLiteral("O bloco tem %1, mas só há %2 a partir da linha atual.")
                                          .arg(plural(block.size(), "linha", "linhas"), plural(rowsBelow, "linha", "linhas"))));
            return false;
        }
        // The widest line decides, so one long line refuses the whole block even when the others
        // fit.
        if (width > columns.size()) {
            QStringList names;
            for (int c : columns)
                names << column(c).caption;
            refuseInput(nothingPasted(
                QStringLiteral("O bloco tem %1, mas só há %2 a partir da coluna atual%3.")
                    .arg(plural(width, "coluna", "colunas"),
                         plural(columns.size(), "coluna que aceita valores", "colunas que aceitam valores"),
                         names.isEmpty() ? QString() : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')')));
            return false;
        }
        for (int i = 0; i < block.size(); ++i) {
            // Block line i goes to the i-th display row from the current one, so the display's
            // sorting and filter decide which model rows are filled.
            const int row = proxy_->mapToSource(proxy_->index(current.row() + i, 0)).row();
            const QStringList& line = block.at(i);
            for (int j = 0; j < line.size(); ++j)
                if (!place(row, columns.at(j), line.at(j))) {
                    refuseInput(nothingPasted(refusal));
                    return false;
                }
        }
    }
    // A block that produced no writes returns false without a message.
    if (writes.empty())
        return false;
    if (!applyWrites(writes))
        return false;
    emit pasted(int(writes.size()), rounded);
    return true;
}

void DataGrid::pasteFromClipboard() { paste(QApplication::clipboard()->text()); }

bool DataGrid::applyWrites(const std::vector<GridModel::CellWrite>& writes)
{
    // writeCells fills before with each cell's earlier value, in the same order as writes, and the
    // undo entry is built by pairing them.
    std::vector<CellValue> before;
    if (const auto failure = model_->writeCells(writes, before)) {
        refuseInput(nothingPasted(*failure));
        return false;
    }
    std::vector<GridModel::CellWrite> undo;
    undo.reserve(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i)
        undo.push_back({writes[i].row, writes[i].column, before[i]});
    remember(undo);
    return true;
}

void DataGrid::remember(const std::vector<GridModel::CellWrite>& before)
{
    // Keeps at most historyDepth entries, dropping the oldest first.
    history_.push_back(before);
    if (history_.size() > historyDepth)
        history_.erase(history_.begin());
    // cellEdited is emitted only for cells whose stored value now differs from the value they had
    // before.
    for (const GridModel::CellWrite& w : before)
        if (w.value != model_->cellValue(w.row, w.column))
            emit cellEdited(w.row, w.column);
}

// Records a single cell change as an entry of its own; unlike remember() it emits nothing.
void DataGrid::recordEdit(int row, int c, const CellValue& before)
{
    history_.push_back({GridModel::CellWrite{row, c, before}});
    if (history_.size() > historyDepth)
        history_.erase(history_.begin());
}

// --- undo -------------------------------------------------------------------------------

bool DataGrid::undo()
{
    if (history_.empty() || !model_ || model_->inputBlocked())
        return false;
    dropEditor();
    // Put back the last write first, so a cell written twice gets its first value.
    const std::vector<GridModel::CellWrite> writes(history_.back().rbegin(), history_.back().rend());
    history_.pop_back();
    std::vector<CellValue> before;
    if (const auto failure = model_->writeCells(writes, before)) {
        emit errorOccurred(*failure);
        return false;
    }
    // writes is reversed, so its last element is the first cell of the original change, and that
    // cell becomes current when it can take the focus and is shown.
    const GridModel::CellWrite& first = writes.back();
    if (isFocusable(first.column) && isColumnVisible(first.column))
        setCurrentCell(first.row, first.column);
    // Walking back from the end emits cellEdited in the order the original change listed its
    // cells.
    for (std::size_t i = writes.size(); i-- > 0;)
        if (before[i] != model_->cellValue(writes[i].row, writes[i].column))
            emit cellEdited(writes[i].row, writes[i].column);
    return true;
}

// --- paste into an open editor ----------------------------------------------------------

void DataGrid::pasteIntoEditor(QLineEdit* edit)
{
    const QString clip = QApplication::clipboard()->text();
    const QList<QStringList> block = parseTabText(clip);
    if (block.isEmpty())
        return;
    QString text = clip;
    if (block.size() == 1 && block.first().size() == 1) {
        // One value: into the editor when it takes the text it makes whole, as typing would.
        const QString value = block.first().first();
        QString result = edit->text();
        // Builds the text the editor would hold after the insert, replacing the selection or
        // inserting at the cursor, so maxLength and the validator judge the whole text rather than
        // the pasted part alone.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        result.replace(start, edit->selectedText().size(), value);
        bool fits = result.size() <= edit->maxLength();
        if (fits && edit->validator()) {
            int pos = 0;
            // Intermediate counts as fitting, just as it does while typing, so a value still being
            // completed goes into the editor.
            fits = edit->validator()->validate(result, pos) != QValidator::Invalid;
        }
        if (fits) {
            edit->insert(value);
            return;
        }
        // The single value is replaced by the editor's whole would-be text, so paste() judges what
        // the user meant to end up with in the cell.
        text = result;
    }
    // A block, or a value the editor cannot take as it is ("4,583333" in a four-decimal cell):
    // the grid's paste on this cell reads it, rounds it or says why it cannot be taken. What
    // was typed before is in the text pasted (one value) or dropped (a block): the editor
    // closes without writing it.
    edit->setModified(false);
    paste(text);
}

}  // namespace ofx::grid
