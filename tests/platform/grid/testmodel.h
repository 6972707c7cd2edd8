#pragma once
// A GridModel over rows held in memory, in the manner of the proposal's items: what is written is
// stored, a row's total is quantity x unit value (an empty one counts 0) recomputed when either is
// written, texts longer than their column's limit or with characters CP1252 cannot hold are
// refused, and every write call is counted.
#include "grid/gridmodel.h"

#include "qtext/qtext.h"
#include "text/numbers.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ofx::grid::test {

class TestModel : public GridModel {
public:
    // Set once the columns are added.
    int keyColumn = -1;  // names the row in a refusal ("Código 2")
    int quantityColumn = -1;
    int unitColumn = -1;
    int totalColumn = -1;
    std::map<int, int> limits;  // textLimit per column

    int writeCalls = 0;

    // Other rows, each with a value per column (missing ones empty), totals computed.
    void setRows(std::vector<std::vector<CellValue>> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        for (auto& row : rows_)
            row.resize(std::size_t(columnCount()));
        QString error;
        for (int r = 0; r < int(rows_.size()); ++r)
            recompute(r, error);
        endResetModel();
    }

    // Item rows (code, description, quantity text, unit value text; "" for none), the code shown
    // as "Lançamento" and "Código"; the unit value's thousands points dropped.
    using Item = std::tuple<int, const char*, const char*, const char*>;
    void setItems(const std::vector<Item>& items, int lancamento, int codigo, int description)
    {
        std::vector<std::vector<CellValue>> cells;
        for (const auto& [code, text, quantity, unit] : items) {
            std::vector<CellValue> row(static_cast<std::size_t>(columnCount()));
            row[std::size_t(lancamento)] = std::int64_t(code);
            row[std::size_t(codigo)] = std::int64_t(code);
            row[std::size_t(description)] = QString::fromUtf8(text);
            if (*quantity)
                row[std::size_t(quantityColumn)] = QString::fromUtf8(quantity);
            if (*unit) {
                std::string digits = unit;
                std::erase(digits, '.');
                row[std::size_t(unitColumn)] = num::parseDecimal(digits);
            }
            cells.push_back(std::move(row));
        }
        setRows(std::move(cells));
    }

    // A change made outside the grid, told as the model tells its own writes.
    void set(int row, int column, const CellValue& value)
    {
        at(row, column) = value;
        emit dataChanged(index(row, column), index(row, column));
        QString error;
        if (recompute(row, error))
            emit dataChanged(index(row, totalColumn), index(row, totalColumn));
    }

    const CellValue& value(int row, int column) const { return rows_[std::size_t(row)][std::size_t(column)]; }

    int rows() const override { return int(rows_.size()); }
    CellValue cellValue(int row, int column) const override
    {
        return row >= 0 && row < rows() && column >= 0 && column < int(rows_[std::size_t(row)].size()) ? value(row, column)
                                                                                                     : CellValue{};
    }
    int textLimit(int column) const override { return limits.contains(column) ? limits.at(column) : 0; }

    std::optional<QString> writeCells(const std::vector<CellWrite>& writes, std::vector<CellValue>& before) override
    {
        ++writeCalls;
        before.clear();
        for (const CellWrite& w : writes) {
            if (w.row < 0 || w.row >= rows() || w.column < 0 || w.column >= columnCount())
                return QStringLiteral("Célula inexistente.");
            if (const auto* text = std::get_if<QString>(&w.value)) {
                if (textLimit(w.column) > 0 && text->size() > textLimit(w.column))
                    return QStringLiteral("Texto longo demais.");
                if (qtext::fromCp1252(qtext::toCp1252(*text)) != *text)
                    return column(keyColumn).caption + u' ' + cellText(w.row, keyColumn) + QStringLiteral(", ")
                           + column(w.column).caption
                           + QStringLiteral(": \"%1\" tem caracteres que não podem ser gravados.").arg(*text);
            }
        }
        std::set<int> rowsChanged;
        for (const CellWrite& w : writes) {
            before.push_back(value(w.row, w.column));
            if (at(w.row, w.column) != w.value) {
                at(w.row, w.column) = w.value;
                rowsChanged.insert(w.row);
                emit dataChanged(index(w.row, w.column), index(w.row, w.column));
            }
        }
        QString error;
        for (int r : rowsChanged)
            if (recompute(r, error))
                emit dataChanged(index(r, totalColumn), index(r, totalColumn));
        if (!error.isEmpty())
            emit errorOccurred(error);
        return std::nullopt;
    }

private:
    CellValue& at(int row, int column) { return rows_[std::size_t(row)][std::size_t(column)]; }

    // True when the row's total changed.
    bool recompute(int row, QString& error)
    {
        if (totalColumn < 0)
            return false;
        const auto factor = [&](int c) -> std::optional<double> {
            if (cellText(row, c).isEmpty())
                return 0.0;
            return cellNumber(row, c);
        };
        const auto quantity = factor(quantityColumn);
        const auto unit = factor(unitColumn);
        if (!quantity || !unit)
            error = QStringLiteral("\"%1\" não é um número válido").arg(cellText(row, quantity ? unitColumn : quantityColumn));
        const CellValue total = quantity && unit ? CellValue(*quantity * *unit) : CellValue();
        if (at(row, totalColumn) == total)
            return false;
        at(row, totalColumn) = total;
        return true;
    }

    std::vector<std::vector<CellValue>> rows_;
};

}  // namespace ofx::grid::test
