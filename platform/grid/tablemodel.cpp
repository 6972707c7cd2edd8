/*
 * Shows an open MemTable in a grid. TableModel keeps a copy of each row's column values in rows_
 * and answers Qt's roles from that copy, not from the table. The table's change notifications
 * (onTableChange) only mark what must be re-read. A re-read walks the table under disabled
 * controls, so its afterScroll handler runs on every row, then copies the values and tells the
 * view which rows changed. Calls the model makes on the table count in ownCalls_, which holds that
 * work back until the outermost call ends, and rereading_ makes the model ignore the notifications
 * of its own walks. Writes go through writeCells or setData, and both end in a re-read.
 */
#include "grid/tablemodel.h"

#include "grid/currencyvalidator.h"
#include "qtext/qtext.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <QColor>
#include <QMetaObject>

#include <exception>
#include <string>

namespace ofx::grid {

using data::MemTable;
using data::TableChange;
using data::Value;

namespace {

// An empty Value, so cellValue can return a reference even for a cell out of range.
const Value nullValue;

using qtext::fromCp1252;

// Only trailing spaces go: "ab  " becomes "ab", and leading blanks stay.
std::string_view trimmedRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Every error's text is UTF-8, whichever layer throws it.
QString errorText(const char* what) { return QString::fromUtf8(what); }

// Every '.' is dropped before num::parseDecimal, so "1.234,5" reads as "1234,5". A null, or a text
// that fails to parse, gives nothing.
std::optional<double> numberOf(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return *i;
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string digits;
        for (char c : *s)
            if (c != '.')
                digits += c;
        try {
            return num::parseDecimal(digits);
        } catch (const num::ConversionError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Texts are held in Cp1252 and converted here for display; a null gives an empty string.
QString plainText(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return fromCp1252(*s);
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::fromStdString(num::shortestDecimal(*d));
    return {};
}

// The editor's currency text as the table takes it: the plain number ("1234,56"), "" for a blank
// text (a null). A text that is no number is passed on as it is, for the table to refuse.
std::string currencyToTableText(const QString& text)
{
    // The empty string is what setText takes as null, as writeCells' assign also relies on.
    if (text.trimmed().isEmpty())
        return {};
    const num::TypedNumber n = num::readTypedNumber(text.toStdString());
    return n.number ? n.plain : qtext::toCp1252(text);
}

}  // namespace

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

TableModel::~TableModel() = default;

void TableModel::setTable(MemTable* table)
{
    // Setting the same table again does nothing, so no second listener is added.
    if (table == table_)
        return;
    if (table_ && listener_ >= 0)
        table_->removeListener(listener_);
    table_ = table;
    listener_ = -1;
    if (table_) {
        // The listener checks that the model still exists: the table may outlive it.
        QPointer<TableModel> self(this);
        listener_ = table_->addListener([self](TableChange change) {
            if (self)
                self->onTableChange(change);
        });
    }
    // Field indexes depend on the new table's fields. resetPending_ makes the re-read reset the
    // whole model instead of comparing row by row.
    resolveFields();
    resetPending_ = true;
    reread();
}

int TableModel::addColumn(const GridColumn& column)
{
    const int c = int(columns_.size());
    beginInsertColumns({}, c, c);
    columns_.push_back(column);
    // resolveFields writes fieldIndex_ for every column, so the new slot must exist before it
    // runs.
    fieldIndex_.push_back(-1);
    resolveFields();
    // Keeps every kept row one value per column until the reset re-read fills the new one.
    for (auto& row : rows_)
        row.emplace_back();  // filled by the next re-read
    resetPending_ = true;
    endInsertColumns();
    return c;
}

void TableModel::updateColumn(int c, const std::function<void(GridColumn&)>& change)
{
    change(columns_[static_cast<std::size_t>(c)]);
    // The change may bind the column to another field.
    resolveFields();
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (!rows_.empty())
        emit dataChanged(index(0, c), index(int(rows_.size()) - 1, c));
    emit valuesChanged();
}

void TableModel::resolveFields()
{
    // textField_ marks columns bound to Text fields, whose values copyRow trims. A column without
    // a field, or any column while no table is set, gets -1: it is never copied and never
    // editable.
    textField_.assign(columns_.size(), false);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        fieldIndex_[c] = table_ ? table_->fieldIndex(columns_[c].field) : -1;
        if (fieldIndex_[c] >= 0)
            textField_[c] = table_->fields()[static_cast<std::size_t>(fieldIndex_[c])].type == data::FieldType::Text;
    }
}

// --- following the table ----------------------------------------------------------------

void TableModel::onTableChange(TableChange change)
{
    if (rereading_)
        return;  // our own walk's notifications, the Reset of its enableControls among them
    // Nothing may escape into the table's notification loop.
    try {
        switch (change) {
        case TableChange::Reset:
            // A Reset may mean other rows, so the next re-read resets the model. Inside one of the
            // model's own calls, that re-read waits for ownCall's end.
            resetPending_ = true;
            rereadPending_ = true;
            if (ownCalls_ == 0)
                rereadNow(true);  // open, close, refilter, resumed notifications: never inside a move
            break;
        case TableChange::RowPosted:
            // Possibly posted by a cursor move still under way in the table: re-read once the
            // move is over (our own calls), or when the event loop turns (anyone else's).
            if (!table_->lastPostChanged()) {
                rowRefreshPending_ = true;
                if (ownCalls_ == 0)
                    schedulePendingReread();
                break;
            }
            rereadPending_ = true;
            if (ownCalls_ == 0)
                schedulePendingReread();
            break;
        case TableChange::Scrolled:
            // Moves made by the model's own calls are not announced, because the grid already
            // stands on the row it asked for.
            if (ownCalls_ == 0)
                emit cursorMoved(table_->position());
            break;
        case TableChange::State:
            // A state change copies only the cursor's row, without moving the cursor or running
            // the handler.
            if (ownCalls_ == 0)
                refreshCurrentRow();
            break;
        }
    } catch (const std::exception& e) {
        emit errorOccurred(errorText(e.what()));
    }
}

template <class F> void TableModel::ownCall(F&& f)
{
    QString error;
    // Nesting is counted, so only the outermost call's end runs pending work. An exception from f
    // is caught first, so the counter is always decremented.
    ++ownCalls_;
    try {
        f();
    } catch (const std::exception& e) {
        error = errorText(e.what());
    }
    --ownCalls_;
    // A full re-read also covers the cursor's row, so only one of the two runs.
    if (ownCalls_ == 0 && rereadPending_)
        rereadNow(false);  // the grid already stands where it asked the cursor to go
    else if (ownCalls_ == 0 && rowRefreshPending_)
        refreshCursorRowNow();
    // The error is told after the re-read, so the view already shows the table as it stands.
    if (!error.isEmpty())
        emit errorOccurred(error);
}

void TableModel::schedulePendingReread()
{
    // Any number of notifications before the event loop turns share one queued run.
    if (rereadScheduled_)
        return;
    rereadScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rereadScheduled_ = false;
            // If an own call is under way when this runs, the pending flags stay set for ownCall's
            // end to handle.
            if (rereadPending_ && ownCalls_ == 0)
                rereadNow(true);
            else if (rowRefreshPending_ && ownCalls_ == 0)
                refreshCursorRowNow();
        },
        Qt::QueuedConnection);
}

void TableModel::reread() { rereadNow(true); }

void TableModel::rereadNow(bool announceCursor)
{
    if (rereading_)
        return;
    // rowRefreshPending_ is left as it is here.
    if (table_ && table_->active() && table_->controlsDisabled()) {
        // Someone else is walking the table; the Reset that resumes notifications re-reads.
        rereadPending_ = false;
        return;
    }
    rereadPending_ = false;
    rowRefreshPending_ = false;  // the walk covers the cursor's row
    std::string error;
    // An empty or closed table is not walked, and copyAll then empties rows_.
    if (table_ && table_->active() && table_->recordCount() > 0) {
        rereading_ = true;
        walk(error);
        rereading_ = false;
    }
    // resetPending_ is taken and cleared before copyAll's signals, so a mark set during them
    // applies to the next re-read.
    const bool structural = resetPending_;
    resetPending_ = false;
    copyAll(structural);
    if (announceCursor)
        emit cursorMoved(table_ ? table_->position() : -1);
    if (!error.empty())
        emit errorOccurred(errorText(error.c_str()));
}

void TableModel::refreshCursorRowNow()
{
    rowRefreshPending_ = false;
    if (rereading_ || !table_ || !table_->active() || table_->controlsDisabled())
        return;
    const int r = table_->position();
    if (r < 0 || r >= table_->recordCount() || r >= int(rows_.size()))
        return;
    std::string error;
    rereading_ = true;
    // Controls are disabled so the move's notifications stay inside the table. rereading_ makes
    // the model ignore the Reset that enableControls sends.
    table_->disableControls();
    try {
        table_->moveTo(r);  // runs the handler on the row, as a walk does
    } catch (const std::exception& e) {
        error = e.what();
    }
    table_->enableControls();
    rereading_ = false;
    if (copyRow(r)) {
        emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
        emit valuesChanged();
    }
    if (!error.empty())
        emit errorOccurred(errorText(error.c_str()));
}

void TableModel::walk(std::string& error)
{
    MemTable& t = *table_;
    // The cursor's row is remembered so it can be put back after the walk.
    const int current = t.position();
    t.disableControls();
    try {
        t.first();
        // first followed by recordCount - 1 calls to next visits each row once; with 3 records,
        // that is first and then two nexts.
        for (int i = 1; i < t.recordCount(); ++i)
            t.next();
    } catch (const std::exception& e) {
        error = e.what();  // the walk stops at the failing row; later rows keep their values
    }
    try {
        // The cursor is put back even after a failed walk, and the walk's own error is the one
        // kept.
        if (current >= 0 && current < t.recordCount())
            t.moveTo(current);
    } catch (const std::exception& e) {
        if (error.empty())
            error = e.what();
    }
    t.enableControls();
}

void TableModel::copyAll(bool structureChanged)
{
    const int count = table_ && table_->active() ? table_->recordCount() : 0;
    const std::size_t columnCount = columns_.size();
    // A structural change or a different row count rebuilds every row under a model reset. For
    // example, going from 10 to 9 records resets the model.
    if (structureChanged || count != int(rows_.size())) {
        beginResetModel();
        rows_.assign(static_cast<std::size_t>(count), std::vector<Value>(columnCount));
        for (int r = 0; r < count; ++r)
            copyRow(r);
        endResetModel();
        emit valuesChanged();
        return;
    }
    // Same rows: copy what differs and tell the view about that band only.
    int firstChanged = -1;
    int lastChanged = -1;
    // For example, if rows 2 and 7 changed, one dataChanged covers rows 2 to 7, including the
    // unchanged rows between them.
    for (int r = 0; r < count; ++r) {
        if (copyRow(r)) {
            if (firstChanged < 0)
                firstChanged = r;
            lastChanged = r;
        }
    }
    if (firstChanged >= 0) {
        emit dataChanged(index(firstChanged, 0), index(lastChanged, int(columnCount) - 1));
        emit valuesChanged();
    }
}

// Returns whether any kept value of the row changed. Columns without a field are left untouched.
bool TableModel::copyRow(int r)
{
    auto& row = rows_[static_cast<std::size_t>(r)];
    bool changed = false;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const int f = fieldIndex_[c];
        if (f < 0)
            continue;
        Value& kept = row[c];
        if (textField_[c]) {
            // Texts are kept and shown without the blanks that fill them to their field's width
            // (one of blanks only as empty); a null stays null.
            const std::string_view text = table_->trimmedTextAt(r, f);
            if (const auto* s = std::get_if<std::string>(&kept); s && !text.empty() && *s == text)
                continue;  // the usual case, without a copy
            // A text of blanks only trims to empty. It is kept as null only when the table holds
            // null; otherwise it is kept as an empty string.
            const bool null = text.empty() && std::holds_alternative<std::monostate>(table_->valueAt(r, f));
            Value v = null ? Value() : Value(std::string(text));
            if (kept != v) {
                kept = std::move(v);
                changed = true;
            }
            continue;
        }
        // Values that are not texts are compared with the table's value as it is.
        Value v = table_->valueAt(r, f);
        if (kept != v) {
            kept = std::move(v);
            changed = true;
        }
    }
    return changed;
}

void TableModel::refreshCurrentRow()
{
    if (!table_ || !table_->active())
        return;
    const int r = table_->position();
    if (r < 0 || r >= int(rows_.size()) || r >= table_->recordCount())
        return;
    if (copyRow(r)) {
        emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
        emit valuesChanged();
    }
}

void TableModel::moveCursorTo(int row)
{
    // Moving to the row the cursor is already on, or to one outside the table, does nothing.
    if (!table_ || inputBlocked_ || !table_->active() || row < 0 || row >= table_->recordCount()
        || row == table_->position())
        return;
    // Going through ownCall holds the move's notifications back; any re-read they ask for runs
    // once the move is over.
    ownCall([&] { table_->moveTo(row); });
}

std::optional<QString> TableModel::writeCells(const std::vector<CellWrite>& writes, std::vector<Value>& before)
{
    // before is cleared first, so it is empty after every refusal.
    before.clear();
    if (!table_ || !table_->active())
        return QStringLiteral("A tabela não está aberta.");
    if (inputBlocked_ || table_->controlsDisabled())
        return QStringLiteral("A tabela está ocupada; tente de novo.");
    // An empty batch, or one that arrives during the model's own re-read, is accepted without
    // touching the table.
    if (writes.empty() || rereading_)
        return std::nullopt;
    MemTable& t = *table_;
    const auto assign = [&t](int f, const Value& v) {
        if (std::holds_alternative<std::monostate>(v))
            t.setText(f, "");  // null
        else
            t.setValue(f, v);
    };
    std::string failure;
    // The counter is raised here by hand, so notifications during the writes only mark pending
    // work. The rereadNow at the end clears that work by re-reading everything.
    ++ownCalls_;
    const int current = t.position();
    // The handler runs over every row in the re-read that follows; running it on each move here
    // as well would only double the work.
    std::function<void(MemTable&)> handler = std::move(t.afterScroll);
    t.afterScroll = {};
    t.disableControls();
    try {
        for (const CellWrite& w : writes) {
            // A column out of range or without a field, or a row outside the table, refuses the
            // whole batch.
            const int f = w.column >= 0 && w.column < int(columns_.size()) ? fieldIndex_[static_cast<std::size_t>(w.column)] : -1;
            if (f < 0 || w.row < 0 || w.row >= t.recordCount())
                throw data::TableError("Célula inexistente na tabela.");
            if (t.position() != w.row)
                t.moveTo(w.row);
            t.edit();
            before.push_back(t.value(f));
            try {
                assign(f, w.value);
            } catch (...) {
                t.cancel();
                // Cancelling the edit and dropping the old value keeps before matching the writes
                // that were actually posted.
                before.pop_back();
                throw;
            }
            t.post();
        }
    } catch (const std::exception& e) {
        failure = e.what();
        // Put back what was written, the last write first.
        try {
            // An edit left open by the failing step is cancelled before the earlier writes are put
            // back.
            if (t.state() != data::TableState::Browse)
                t.cancel();
            // Putting values back in reverse order lets a cell written twice end with its first
            // old value. For example, writing A=1 and then A=2 over 0 gives before = [0, 1], which
            // is put back as 1 and then 0.
            for (std::size_t i = before.size(); i-- > 0;) {
                const CellWrite& w = writes[i];
                if (t.position() != w.row)
                    t.moveTo(w.row);
                t.edit();
                assign(fieldIndex_[static_cast<std::size_t>(w.column)], before[i]);
                t.post();
            }
        } catch (const std::exception&) {
            // what cannot be put back shows as it is after the re-read
        }
        before.clear();
    }
    try {
        // The cursor goes back to its row whether the writes succeeded or not.
        if (current >= 0 && current < t.recordCount() && t.position() != current)
            t.moveTo(current);
    } catch (const std::exception& e) {
        if (failure.empty())
            failure = e.what();
    }
    t.afterScroll = std::move(handler);
    rereading_ = true;  // the Reset of this enableControls: the re-read below is the one
    t.enableControls();
    rereading_ = false;
    --ownCalls_;
    // Re-walks the table with the restored handler and reports the rows that changed. The cursor
    // is not announced because it is back where it was.
    rereadNow(false);
    if (!failure.empty())
        return errorText(failure.c_str());
    return std::nullopt;
}

// --- model ------------------------------------------------------------------------------

const Value& TableModel::cellValue(int row, int c) const
{
    if (row < 0 || row >= int(rows_.size()) || c < 0 || c >= int(columns_.size()))
        return nullValue;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
}

std::optional<double> TableModel::cellNumber(int row, int c) const { return numberOf(cellValue(row, c)); }

QString TableModel::cellText(int row, int c) const
{
    const Value& v = cellValue(row, c);
    const GridColumn& col = column(c);
    if (!col.displayFormat.isEmpty() && !std::holds_alternative<std::monostate>(v)) {
        if (const auto d = numberOf(v)) {
            try {
                return QString::fromStdString(num::formatPattern(*d, col.displayFormat.toStdString()));
            } catch (const num::ConversionError&) {
                // a value too large for the picture shows in its plain form
            }
        }
    }
    return plainText(v);
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row();
    const int c = index.column();
    const GridColumn& col = column(c);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, c);
    case Qt::EditRole: {
        const Value& v = cellValue(r, c);
        if (col.editor == EditorKind::Currency) {
            const auto d = numberOf(v);
            if (!d)
                return QString();
            if (col.formatWhileEditing && !col.displayFormat.isEmpty())
                return cellText(r, c);
            return QString::fromStdString(num::shortestDecimal(*d));
        }
        return plainText(v);
    }
    case SortRole: {
        const Value& v = cellValue(r, c);
        if (std::holds_alternative<std::monostate>(v))
            return {};  // nulls sort after everything
        // A text in a column with a display format sorts as a number when it parses. Integers and
        // decimals always sort as numbers, and other texts sort by their text.
        if (!col.displayFormat.isEmpty())
            if (const auto d = cellNumber(r, c))
                return *d;
        if (std::holds_alternative<std::int32_t>(v) || std::holds_alternative<double>(v))
            return *numberOf(v);
        return plainText(v);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::BackgroundRole:
        if (col.grey)
            return QColor(0xB9, 0xB9, 0xB9);
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return column(section).caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column(section).headerAlignment);
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const GridColumn& col = column(index.column());
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (col.focusable) {
        f |= Qt::ItemIsSelectable;
        // Editing also needs a column bound to a field.
        if (col.editable && !inputBlocked_ && fieldIndex_[static_cast<std::size_t>(index.column())] >= 0)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || !table_
        || !table_->active())
        return false;
    const int r = index.row();
    const int c = index.column();
    if (r >= table_->recordCount())
        return false;
    const GridColumn& col = column(c);
    const int f = fieldIndex_[static_cast<std::size_t>(c)];
    // A Currency column's text becomes the plain number, "" for a blank text, or the raw text for
    // the table to refuse. A Text column's text goes to Cp1252 as it is.
    const std::string text = col.editor == EditorKind::Currency ? currencyToTableText(value.toString())
                                                                : qtext::toCp1252(value.toString());
    bool written = false;
    ownCall([&] {
        if (table_->position() != r)
            table_->moveTo(r);
        const bool textField = textField_[static_cast<std::size_t>(c)];
        // The value before the edit, compared below to decide whether anything changed.
        const Value before = table_->value(f);
        table_->edit();
        try {
            table_->setText(f, text);
        } catch (...) {
            // The edit is cancelled and the error passed on. ownCall catches it and emits
            // errorOccurred, and setData returns false.
            table_->cancel();
            throw;
        }
        // A text shown without its fill blanks and left as it was is no change either.
        const Value after = table_->value(f);
        // A text that differs only in trailing blanks counts as unchanged: typing "ab" over a
        // stored "ab   " writes nothing.
        if (after == before
            || (textField && std::holds_alternative<std::string>(before) && std::holds_alternative<std::string>(after)
                && trimmedRight(std::get<std::string>(before)) == trimmedRight(std::get<std::string>(after)))) {
            // Puts the old value back and posts nothing, so written stays false.
            table_->setValue(f, before);
            return;  // unchanged: nothing to post
        }
        table_->post();
        written = true;
    });
    return written;
}

}  // namespace ofx::grid
