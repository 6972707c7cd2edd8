// One cell post in the item grid over a generated lot of 5,000 items: the value is written and posted, the
// grid re-reads the lot (the refresh handler recomputes every total) and repaints. The budget is
// one frame, 16 ms.
#include "qtbenchmain.h"
#include "workspace.h"

#include "data/memtable.h"
#include "grid/datagrid.h"
#include "proposal/loader.h"
#include "proposal/pricing.h"
#include "proposal/processvariables.h"
#include "proposal/tables.h"
#include "text/cp1252.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace ofx;

bench::Workspace& workspace()
{
    static bench::Workspace w("ofx-bench-grid");
    return w;
}

// A generated proposal of one lot of 5,000 items (descriptions blank-filled to 2,000 characters),
// loaded as the entry window loads it, with the item refresh handler of the entry window.
struct Lot {
    data::MemTable lots, items;
    proposal::ProcessVariables vars;

    Lot()
    {
        proposal::createLotsTable(lots);
        proposal::createItemsTable(items);
        const auto loaded = proposal::loadProposalFile(workspace().proposal({.items = 5000, .lots = 1, .seed = 1}),
                                                       lots, items, vars);
        if (!loaded.ok) {
            std::fprintf(stderr, "%s\n", text::cp1252ToUtf8(loaded.message).c_str());
            std::exit(1);
        }
        items.afterScroll = [](data::MemTable& t) {
            if (t.controlsDisabled())
                proposal::recomputeItemTotal(t);
        };
    }
};

void BM_CellPostInALotOf5000(benchmark::State& state)
{
    Lot lot;
    data::MemTable& items = lot.items;
    grid::DataGrid g;
    const QString money = QStringLiteral("R$ ###,###,##0.0000");
    g.addColumn({.caption = "Lançamento", .field = "CD_LCTO", .width = 78, .editable = false});
    g.addColumn({.caption = "Código", .field = "CD_ITEM", .width = 50, .editable = false, .focusable = false, .grey = true});
    g.addColumn({.caption = "Item", .field = "DS_ITEM", .width = 215, .editable = false, .focusable = false, .grey = true});
    g.addColumn({.caption = "Marca", .field = "DS_MARCA", .width = 187});
    g.addColumn({.caption = "Unidade", .field = "UN_MEDIDA", .width = 60, .editable = false, .focusable = false, .grey = true});
    g.addColumn({.caption = "Quantidade", .field = "QT_ITEM", .width = 90, .editable = false, .focusable = false,
                 .grey = true, .displayFormat = "###,###,##0.0000", .editor = grid::EditorKind::Currency});
    const int unit = g.addColumn({.caption = "Valor unitário", .field = "VL_UNITARIO", .width = 115,
                                  .displayFormat = money, .editor = grid::EditorKind::Currency,
                                  .footer = grid::FooterKind::Text, .footerText = "Total da Proposta:"});
    g.addColumn({.caption = "Valor total", .field = "VL_TOTAL", .width = 120, .editable = false, .focusable = false,
                 .grey = true, .displayFormat = money, .editor = grid::EditorKind::Currency,
                 .footer = grid::FooterKind::Sum, .footerFormat = money});
    g.setTable(&items);
    g.resize(839, 274);
    g.show();
    QCoreApplication::processEvents();

    const QModelIndex cell = g.model()->index(0, unit);
    int i = 0;
    for (auto _ : state) {
        g.model()->setData(cell, QString::fromStdString(std::to_string(10 + (i++ % 2)) + ",5"));
        g.repaint();
    }
    state.counters["handler_rows"] = items.recordCount();
}
BENCHMARK(BM_CellPostInALotOf5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ofx::bench::runQtBenchmarks<QApplication>(argc, argv); }
