// The entry window's file side, offscreen, for proposal files of 1,000 and 10,000 items:
//   BM_ConfirmToFirstLot  creating the window and showing it, its first showing loading the
//                         file, until the first lot is shown (the budget: 0.5 s at 10,000 items);
//   BM_Save/repaint       a complete "Salvar proposta": checks, writing with the progress bar
//                         repainted after every item line, the restore and the success message;
//   BM_Save/plain         the same save without the progress bar (no repaint, no event-loop turn).
//   BM_CellPostInTheWindow
//                         a unit value typed into a cell of the item grid and Enter pressed, as
//                         the user does it, in a lot of 500 and of 5,000 items: the commit through
//                         the item model to the open proposal (rules, the item's total), the memo,
//                         the pending events and the repaint of what changed (the budget: one
//                         frame, 16 ms); BM_CellCommitInTheWindow times the Enter alone.
//   BM_Paste              Ctrl+V of a spreadsheet block of brands and prices over every item of a
//                         lot of 1,000 (checking every value, writing each through the open
//                         proposal with its total, the footer): the budget is 0.2 s. Ctrl+Z puts
//                         the lot back between iterations, untimed.
// The save with the bar should stay within 1.5 times the plain one.
//
// Dialogs are answered at once by a modal hook (Yes to a question, OK to the message box).
// Run: bench_arquivo [Google Benchmark flags]
#include "qtbenchmain.h"
#include "genproposta.h"
#include "workspace.h"

#include "forms/InformaCaminho.h"
#include "forms/LancamentoProposta.h"
#include "grid/datagrid.h"
#include "proposal/processvariables.h"
#include "text/cp1252.h"
#include "widgets/messagedialog.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace ofx;

bench::Workspace& workspace()
{
    static bench::Workspace w("ofx-bench-arquivo");
    return w;
}

// Answers every dialog with its first button: Yes to a question, OK to a message.
void answerFirst(QWidget& dialog)
{
    const auto buttons = dialog.findChildren<QPushButton*>();
    if (auto* form = qobject_cast<widgets::MessageForm*>(&dialog); form && form->button(widgets::MsgButton::Yes))
        form->button(widgets::MsgButton::Yes)->click();
    else if (!buttons.isEmpty())
        buttons.first()->click();
    else
        dialog.close();
}

// A window as the file selection window leaves it after a confirm, loaded and showing its first lot.
std::unique_ptr<forms::TFLancamentoProposta> openWindow(const fs::path& file)
{
    proposal::processVariables().clear();
    forms::vCaminhoArquivo = text::utf8ToCp1252(file.string());
    auto w = std::make_unique<forms::TFLancamentoProposta>();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    while (forms::vCarregarArquivo)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return w;
}

void BM_ConfirmToFirstLot(benchmark::State& state)
{
    const fs::path& file = workspace().proposal(state.range(0));
    widgets::ScopedModalHook hook(answerFirst);
    for (auto _ : state) {
        auto w = openWindow(file);
        benchmark::DoNotOptimize(int(w->FProposta.cdsLote().size()));
        if (w->FArquivoInvalido)
            state.SkipWithError("the generated file did not load");
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Save(benchmark::State& state, bool repaint)
{
    const fs::path& file = workspace().proposal(state.range(0));
    widgets::ScopedModalHook hook(answerFirst);
    auto w = openWindow(file);
    if (!repaint)
        w->ajusteGravacao = [](proposal::SaveOptions& o) { o.progress = {}; };
    for (auto _ : state) {
        w->bbtSalvarClick();
        benchmark::DoNotOptimize(w->pgbStatus);
    }
    if (!fs::exists(file))
        state.SkipWithError("the proposal was not saved in place");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The lot's first item gets 10,5 and 11,5 in turn, so every post changes the value. enterAlone:
// only the Enter is timed (the commit through the model to the open proposal and its signals),
// not the typing before it nor the repaint after it.
void cellPost(benchmark::State& state, bool enterAlone)
{
    const long lotSize = state.range(0);
    const int lots = static_cast<int>(5000 / lotSize);
    const fs::path& file = workspace().proposal({.items = 5000, .lots = lots, .seed = 1});
    widgets::ScopedModalHook hook(answerFirst);
    auto w = openWindow(file);
    grid::DataGrid& g = *w->dbgItensDados;
    QTableView* view = g.view();
    const int unit = g.columnIndex(QStringLiteral("dbgItensDadosColumn4"));
    if (w->FArquivoInvalido || int(w->FProposta.cdsLote().size()) != lotSize || !g.column(unit).editable) {
        state.SkipWithError("the generated file did not load as a proposal by price in lots of that size");
        return;
    }
    view->setFocus();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.setCurrentCell(0, unit);
        if (!enterAlone)
            state.ResumeTiming();
        QTest::keyClick(view, Qt::Key_1);  // the first key opens the editor
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, (i++ % 2) ? QStringLiteral("0,5") : QStringLiteral("1,5"));
        if (enterAlone)
            state.ResumeTiming();
        QTest::keyClick(editor, Qt::Key_Return);
        if (enterAlone)
            state.PauseTiming();
        QCoreApplication::processEvents();  // the queued work and the repaint of what changed
        if (enterAlone)
            state.ResumeTiming();
    }
    if (int(w->FProposta.cdsLote().size()) != lotSize)
        state.SkipWithError("the lot changed under the benchmark");
    state.counters["lot_items"] = static_cast<double>(lotSize);
}

void BM_CellPostInTheWindow(benchmark::State& state) { cellPost(state, false); }
void BM_CellCommitInTheWindow(benchmark::State& state) { cellPost(state, true); }

// A key pressed on a widget, as the window system delivers it.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

void BM_Paste(benchmark::State& state)
{
    const long items = state.range(0);
    const fs::path file = workspace().scratch("colar_" + std::to_string(items) + ".TXT");
    if (!fs::exists(file))
        bench::generateProposalFile(file, {.items = items, .lots = 1, .seed = 1});
    widgets::ScopedModalHook hook(answerFirst);
    auto w = openWindow(file);
    grid::DataGrid& grid = *w->dbgItensDados;
    if (grid.model()->rowCount() != items) {
        state.SkipWithError("the lot does not hold every item");
        return;
    }
    QString block;
    for (long i = 0; i < items; ++i)
        block += QStringLiteral("Marca %1\tR$ %2,%3\r\n").arg(i % 97).arg(1 + i % 500).arg(i % 10000, 4, 10, QChar(u'0'));
    QApplication::clipboard()->setText(block);
    grid.setCurrentCell(0, grid.columnIndex(QStringLiteral("dbgItensDadosColumn7")));
    int pasted = 0;
    QObject::connect(&grid, &grid::DataGrid::pasted, [&pasted](int values, int) { pasted = values; });
    for (auto _ : state) {
        pressKey(grid.view(), Qt::Key_V, Qt::ControlModifier);
        state.PauseTiming();
        if (pasted != 2 * items)
            state.SkipWithError("the block was not pasted");
        pasted = 0;
        pressKey(grid.view(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

BENCHMARK(BM_ConfirmToFirstLot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, repaint, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, plain, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellPostInTheWindow)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellCommitInTheWindow)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ofx::bench::runQtBenchmarks<QApplication>(argc, argv); }
