/*
 * Gives GridModel the column handling every grid shares. Columns are stored here, and each Qt role
 * is answered from two things: the cell's value, which the subclass gives through cellValue, and
 * the column's settings. Two helpers turn a CellValue into a number or a plain text, and the
 * display, editor and sort texts are all built from them. setData converts the editor's text for
 * its column, hands one write to the subclass's writeCells, and reports a refusal through
 * writeRefused.
 */
#include "grid/gridmodel.h"

#include "text/numbers.h"

#include <QColor>

namespace ofx::grid {

namespace {

// Decimals and integers pass as they are. A text loses every '.' before num::parseDecimal, so
// "1.234,5" is parsed as "1234,5". An empty cell, or a text the parser rejects, gives nothing.
std::optional<double> numberOf(const CellValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return double(*i);
    if (const auto* s = std::get_if<QString>(&v)) {
        std::string digits = s->toStdString();
        std::erase(digits, '.');
        try {
            return num::parseDecimal(digits);
        } catch (const num::ConversionError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The value's own text form, used when no display format applies; an empty cell gives an empty
// string.
QString plainText(const CellValue& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::fromStdString(num::shortestDecimal(*d));
    return {};
}

}  // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int GridModel::addColumn(const GridColumn& column)
{
    // The new column's index is the old count, e.g. 3 when columns 0 to 2 exist.
    const int c = int(columns_.size());
    beginInsertColumns({}, c, c);
    columns_.push_back(column);
    endInsertColumns();
    return c;
}

void GridModel::updateColumn(int c, const std::function<void(GridColumn&)>& change)
{
    // There is no bounds check, so c must be a column already added. The header and the whole
    // column are repainted.
    change(columns_[static_cast<std::size_t>(c)]);
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (const int n = rowCount(); n > 0)
        emit dataChanged(index(0, c), index(n - 1, c));
}

std::optional<GridModel::PasteResult> GridModel::pasteBlock(const QList<QStringList>&, const PasteTarget&)
{
    // The default leaves every paste to the grid's cell-by-cell path.
    return std::nullopt;
}

int GridModel::textLimit(int) const { return 0; }

std::optional<double> GridModel::cellNumber(int row, int c) const { return numberOf(cellValue(row, c)); }

QString GridModel::cellText(int row, int c) const
{
    const CellValue v = cellValue(row, c);
    const GridColumn& col = column(c);
    // The format applies only to a value that reads as a number; an empty cell and a non-numeric
    // text fall through to plainText.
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

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const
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
        const CellValue v = cellValue(r, c);
        // A Currency editor opens empty on anything that is no number. It shows the display text
        // when formatWhileEditing is set and a format exists, and the shortest decimal form
        // otherwise.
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
        const CellValue v = cellValue(r, c);
        if (std::holds_alternative<std::monostate>(v))
            return {};  // empty cells sort after everything
        // A text sorts as a number only in a column with a display format and only when it parses;
        // otherwise it sorts by its text.
        if (!col.displayFormat.isEmpty() || !std::holds_alternative<QString>(v))
            if (const auto d = numberOf(v))
                return *d;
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

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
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

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const GridColumn& col = column(index.column());
    // Every valid cell is enabled. Editing needs a focusable, editable column and no input block.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (col.focusable) {
        f |= Qt::ItemIsSelectable;
        if (col.editable && !inputBlocked_)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int r = index.row();
    const int c = index.column();
    const QString text = value.toString();
    // Comparing with the EditRole text means a formatted editor closed untouched writes nothing.
    if (text == data(index, Qt::EditRole).toString())
        return false;  // the editor's text as it opened: nothing to write
    const GridColumn& col = column(c);
    CellValue written;
    if (col.editor == EditorKind::Currency) {
        // A blank text leaves written empty, which clears the cell.
        if (!text.trimmed().isEmpty()) {
            const std::string typed = text.toStdString();
            const num::TypedNumber n = num::readTypedNumber(typed);
            if (!n.number) {
                emit writeRefused(QString::fromStdString(num::typedNumberHint(typed)));
                return false;
            }
            written = num::roundTypedNumber(n, col.decimals).number.value;
        }
    } else {
        written = text;
    }
    std::vector<CellWrite> writes(1);
    writes.front() = {r, c, std::move(written)};
    std::vector<CellValue> before;
    if (const auto refusal = writeCells(writes, before)) {
        emit writeRefused(*refusal);
        return false;
    }
    // before is empty when nothing was written. The result is true only when the stored value now
    // differs from the old one.
    return !before.empty() && before.front() != cellValue(r, c);
}

}  // namespace ofx::grid
