// The proposal entry window: layout, actions, lot display and navigation, closing and the
// input lock used while saving.
#include "forms/LancamentoProposta.h"
#include "editors/dateedit.h"
#include "editors/maskededit.h"
#include "formtest.h"
#include "proposalfile.h"
#include "widgets/displayfield.h"
#include "widgets/iconbutton.h"
#include "widgets/inputlock.h"
#include "widgets/progressbar.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace ofx;
using forms::TFLancamentoProposta;

namespace {

// A window with lots 1..lotCount and the given items, showing the first lot as loading leaves
// it (the first lot current, all four navigation buttons enabled).
struct EntryWindow : ::testing::Test {
    // Loads lotCount lots and the given items into the window through the test helper; the "00017"
    // passed here appears as 17 in dbtNumero, as LotDisplayShowsThatLotsItemsByCode checks.
    void fill(int lotCount, const std::vector<test::ItemRow>& items) { test::loadProposal(*w, dir, lotCount, items, "00017"); }

    // The window is built with the fixture and its construction sets vCarregarArquivo (see
    // CreationMakesAnEmptyProposalAndSetsTheLoadFlag), so the flag is cleared after it and before
    // the window is shown.
    void SetUp() override
    {
        forms::vCarregarArquivo = false;  // the tables are filled by each test, not loaded
        test::showActive(*w);
    }

    // Number from the current lot's header, or 0 when that lot line has no number.
    int shownLot() const { return w->FProposta.currentLot()->header.number.value_or(0); }
    // Enabled state of first, previous, next and last, in that order, for comparison with the
    // three patterns below.
    std::vector<bool> buttons() const
    {
        return {w->btnPrimeiro->isEnabled(), w->btnAnterior->isEnabled(), w->btnProximo->isEnabled(),
                w->btnUltimo->isEnabled()};
    }
    // Keys are sent to the window itself, so F5 to F8 go through the window's shortcuts and not
    // through a focused child.
    void key(Qt::Key k) { QTest::keyClick(w.data(), k); }
    // Codes of the rows of the lot being shown, in display order, with 0 for an item without a
    // code.
    std::vector<int> shownItemCodes() const
    {
        std::vector<int> codes;
        for (int i = 0; i < int(w->FProposta.cdsLote().size()); ++i)
            codes.push_back(w->FProposta.shownItem(i).code.value_or(0));
        return codes;
    }

    test::TempDir dir;
    // A QPointer becomes null if the window deletes itself, and the destructor then deletes null,
    // which does nothing.
    QPointer<TFLancamentoProposta> w = new TFLancamentoProposta;
    ~EntryWindow() override { delete w.data(); }
};

// The state after loading, or on a lot in the middle.
const std::vector<bool> allEnabled{true, true, true, true};
// The state at the first lot after a step back or F5.
const std::vector<bool> backGrey{false, false, true, true};
// The state at the last lot.
const std::vector<bool> forwardGrey{true, true, false, false};

}  // namespace

TEST_F(EntryWindow, WindowAndStatusBar)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bravin - Ofertix"));
    EXPECT_EQ(w->size(), QSize(846, 680));
    // Equal minimum and maximum sizes: the window has a fixed size.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The header image, the group box and the status bar are stacked with no gap: 0 + 108 = 108,
    // 108 + 550 = 658 and 658 + 22 = 680, the window's height.
    EXPECT_EQ(w->cxImage2->geometry(), QRect(0, 0, 846, 108));
    EXPECT_EQ(w->grbLancamento->geometry(), QRect(0, 108, 846, 550));
    EXPECT_EQ(w->grbLancamento->title(), QStringLiteral("Lançamento das propostas para os itens da licitação"));
    EXPECT_EQ(w->dxStatusBar->geometry(), QRect(0, 658, 846, 22));
    EXPECT_EQ(w->dxStatusBar->panelCount(), 3);
    EXPECT_EQ(w->dxStatusBar->panelRect(1).left(), 440);
    EXPECT_EQ(w->dxStatusBar->panelRect(2).left(), 730);
    EXPECT_EQ(w->dxStatusBar->panelText(0), QStringLiteral("© Ofertix Sistemas — todos os direitos reservados"));
    EXPECT_EQ(w->dxStatusBar->panelText(1), QString());
    EXPECT_EQ(w->dxStatusBar->panelText(2), QStringLiteral("Versão 5.8.0.3"));
    // The progress bar sits over the status bar's middle panel, which starts at 440.
    EXPECT_EQ(w->pgbStatus->geometry().topLeft(), QPoint(449, 659));
    EXPECT_EQ(w->pgbStatus->width(), 284);
    EXPECT_EQ(w->pgbStatus->value(), 0);
    // Over the status bar, not under it.
    EXPECT_EQ(w->childAt(460, 668), w->pgbStatus);
}

TEST_F(EntryWindow, ControlsInTheGroupBox)
{
    // Exact geometry of each control, all inside grbLancamento.
    const std::pair<QWidget*, QRect> placed[] = {
        {w->grbParticipante, QRect(3, 12, 839, 78)}, {w->dbtModalidade, QRect(79, 93, 104, 21)},
        {w->dbtNumero, QRect(268, 93, 43, 21)},     {w->dbtAno, QRect(343, 93, 34, 21)},
        {w->edtValidade, QRect(522, 93, 94, 21)},   {w->edtProposta, QRect(744, 93, 94, 21)},
        {w->dbtNumLote, QRect(79, 115, 104, 21)},   {w->dbtDescLote, QRect(184, 115, 654, 21)},
        {w->dbgItens, QRect(3, 140, 839, 274)},     {w->mmDescricao, QRect(100, 415, 738, 36)},
        {w->mmObs, QRect(100, 452, 738, 32)},       {w->bbtSalvar, QRect(9, 504, 36, 36)},
        {w->btnPrimeiro, QRect(45, 504, 36, 36)},   {w->btnAnterior, QRect(81, 504, 36, 36)},
        {w->btnProximo, QRect(117, 504, 36, 36)},   {w->btnUltimo, QRect(153, 504, 36, 36)},
        {w->bbtImprimir, QRect(189, 504, 36, 36)},  {w->bbtSair, QRect(802, 504, 36, 36)},
    };
    for (const auto& [widget, rect] : placed) {
        EXPECT_EQ(widget->parentWidget(), w->grbLancamento);
        // The x position is printed because several rows share a class name, so the class alone
        // would not show which row failed.
        EXPECT_EQ(widget->geometry(), rect) << widget->metaObject()->className() << " at " << rect.x();
    }
    const std::pair<QLabel*, const char*> labels[] = {
        {w->lblModalidade, "Modalidade:"},        {w->lblNumero, "Número:"},
        {w->lblAno, "Ano:"},                      {w->lblValidadeProposta, "Validade da proposta:"},
        {w->lblPrazoEntregaExecucao, "Prazo entrega/execução:"}, {w->lblLote, "Lote:"},
        {w->lblDescricao, "Descrição do Item:"},  {w->lblObservacoes, "Observações:"},
    };
    for (const auto& [l, text] : labels)
        EXPECT_EQ(l->text(), QString::fromUtf8(text));
    EXPECT_EQ(w->chkTimbrado->text(), QStringLiteral("Emissão do relatório em papel timbrado"));
    EXPECT_FALSE(w->chkTimbrado->isChecked());
    // The description is read-only but can still take focus.
    EXPECT_TRUE(w->mmDescricao->isReadOnly());
    EXPECT_NE(w->mmDescricao->focusPolicy(), Qt::NoFocus);
}

TEST_F(EntryWindow, ParticipantPanelStartsDisabledWithItsItems)
{
    // Every participant field sits in grbParticipante and starts disabled.
    for (QWidget* f : std::initializer_list<QWidget*>{w->edtCdFornecedor, w->edtNmFornecedor, w->edtTipoDocumento,
                                                      w->edtCpfCnpj, w->edtEndereco, w->edtNumero, w->edtCEP,
                                                      w->edtBairro, w->edtCidade, w->edtUF}) {
        EXPECT_EQ(f->parentWidget(), w->grbParticipante);
        EXPECT_FALSE(f->isEnabled());
    }
    EXPECT_EQ(w->edtTipoDocumento->currentText(), QStringLiteral("CNPJ"));
    EXPECT_EQ(w->edtTipoDocumento->count(), 2);
    // One entry per state, from AC to TO.
    EXPECT_EQ(w->edtUF->count(), 27);
    EXPECT_EQ(w->edtUF->itemText(0), QStringLiteral("AC"));
    EXPECT_EQ(w->edtUF->itemText(26), QStringLiteral("TO"));
    // The postal code field shows its empty mask, with blanks where digits go.
    EXPECT_EQ(w->edtCEP->text(), QStringLiteral("  .   -   "));
    EXPECT_EQ(w->edtCpfCnpj->geometry(), QRect(717, 9, 118, 21));
    EXPECT_EQ(w->edtUF->geometry(), QRect(790, 53, 45, 21));
}

TEST_F(EntryWindow, TenActionsWithHintsShortcutsAndButtons)
{
    // Of the ten actions, only ActLimparProposta has no button.
    const std::tuple<QAction*, const char*, const char*, widgets::IconButton*> rows[] = {
        {w->ActPrimeiroProposta, "Primeiro lote", "F5", w->btnPrimeiro},
        {w->ActAnteriorProposta, "Lote anterior", "F6", w->btnAnterior},
        {w->ActProximoProposta, "Próximo lote", "F7", w->btnProximo},
        {w->ActUltimoProposta, "Último lote", "F8", w->btnUltimo},
        {w->ActSalvarProposta, "Salvar proposta", "Ctrl+S", w->bbtSalvar},
        {w->ActLimparProposta, "Limpar", "Ctrl+L", nullptr},
        {w->ActImprimirProposta, "Imprimir proposta", "Ctrl+I", w->bbtImprimir},
        {w->ActSairProposta, "Sair", "Ctrl+F4", w->bbtSair},
        {w->ActExportarPlanilha, "Exportar itens para planilha", "Ctrl+E", w->bbtExportarPlanilha},
        {w->ActImportarPlanilha, "Importar preços de planilha", "Ctrl+O", w->bbtImportarPlanilha},
    };
    // The count must match the ten rows, so no action is left out of the checks.
    ASSERT_EQ(w->ActListaProposta.size(), 10);
    for (const auto& [action, hint, key, button] : rows) {
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(hint));
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(key)));
        EXPECT_TRUE(action->text().isEmpty());
        // An action has an icon exactly when a button shows it; ActLimparProposta has neither.
        EXPECT_EQ(action->icon().isNull(), button == nullptr) << hint;
        if (button) {
            EXPECT_EQ(button->action(), action);
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
        }
    }
}

// The base's inert actions on Ctrl+S, Ctrl+L, Ctrl+I and Ctrl+E do not take those keys.
TEST_F(EntryWindow, OwnShortcutsWinOverTheBaseActions)
{
    // own counts the window's four actions; base counts every action in actLista.
    int own = 0;
    int base = 0;
    for (QAction* a : {w->ActSalvarProposta, w->ActLimparProposta, w->ActImprimirProposta, w->ActExportarPlanilha})
        QObject::connect(a, &QAction::triggered, [&] { ++own; });
    for (QAction* a : w->actLista)
        QObject::connect(a, &QAction::triggered, [&] { ++base; });
    w->FArquivoInvalido = true;  // save and print then only show their refusal, answered here
    test::DialogAnswerer answer;
    // Each key is sent once, so own == 4 means each action fired once, and base == 0 means the
    // base actions took none of the keys.
    for (const char* k : {"Ctrl+S", "Ctrl+L", "Ctrl+I", "Ctrl+E"})
        QTest::keySequence(w.data(), QKeySequence(QLatin1String(k)));
    EXPECT_EQ(own, 4);
    EXPECT_EQ(base, 0);
}

TEST_F(EntryWindow, CreationMakesAnEmptyProposalAndSetsTheLoadFlag)
{
    // Building any window sets the global flag again, even though SetUp had cleared it.
    TFLancamentoProposta fresh;
    EXPECT_TRUE(forms::vCarregarArquivo);
    EXPECT_TRUE(fresh.FProposta.data().lots.empty());
    EXPECT_TRUE(fresh.FProposta.cdsLote().empty());
    EXPECT_FALSE(fresh.FProposta.changed());
    EXPECT_FALSE(fresh.FArquivoInvalido);
    EXPECT_TRUE(fresh.vOrdemItens.empty());
    EXPECT_EQ(fresh.dbtNumLote->text(), QString());
}

// Showing a lot lists only its items, by item code, with the first one's description, the
// lot header follows the current lot.
TEST_F(EntryWindow, LotDisplayShowsThatLotsItemsByCode)
{
    // Items are given out of order and mixed between lots: lot 1 (20, 5) shows as 5, 20, and lot 2
    // (30, 10, 20) shows as 10, 20, 30; "L\xE1pis" holds CP1252 bytes and shows as "Lápis".
    fill(2, {{2, 30, "Caneta azul"}, {1, 20, "Papel A4"}, {2, 10, "L\xE1pis"}, {1, 5, "Clipes"}, {2, 20, "Borracha"}});
    EXPECT_EQ(shownItemCodes(), (std::vector<int>{5, 20}));
    EXPECT_EQ(w->mmDescricao->toPlainText(), QStringLiteral("Clipes"));
    EXPECT_EQ(w->dbtNumLote->text(), QStringLiteral("1"));
    EXPECT_EQ(w->dbtDescLote->text(), QStringLiteral("Lote 1"));
    EXPECT_EQ(w->dbtModalidade->text(), QStringLiteral("Pregao"));
    EXPECT_EQ(w->dbtNumero->text(), QStringLiteral("17"));
    EXPECT_EQ(w->dbtAno->text(), QStringLiteral("2024"));

    // F7 moves to lot 2, and the grid, the description and the lot header follow.
    key(Qt::Key_F7);
    EXPECT_EQ(shownItemCodes(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(w->mmDescricao->toPlainText(), QStringLiteral("Lápis"));
    EXPECT_EQ(w->dbtNumLote->text(), QStringLiteral("2"));
}

TEST_F(EntryWindow, OneLot)
{
    // Even with a single lot, loading leaves all four buttons enabled.
    fill(1, {{1, 1, "Item"}});
    EXPECT_EQ(buttons(), allEnabled);
    w->mmDescricao->clear();
    key(Qt::Key_F7);  // re-shows the lot
    EXPECT_EQ(shownLot(), 1);
    EXPECT_EQ(w->mmDescricao->toPlainText(), QStringLiteral("Item"));
    // F7 found no next lot, so the forward buttons turn grey.
    EXPECT_EQ(buttons(), forwardGrey);
    key(Qt::Key_F5);
    EXPECT_EQ(buttons(), backGrey);
}

// The beginning flag is set only by a step back that finds no earlier lot.
TEST_F(EntryWindow, ThreeLotsSteppingBack)
{
    // Three lots, then F8 to the last one.
    fill(3, {{1, 1, "a"}, {2, 2, "b"}, {3, 3, "c"}});
    key(Qt::Key_F8);
    EXPECT_EQ(shownLot(), 3);
    EXPECT_EQ(buttons(), forwardGrey);
    // Stepping back from 3 reaches 2 and 1 with all buttons enabled; only the third F6, which
    // finds no earlier lot, greys the back buttons.
    const std::pair<int, std::vector<bool>> steps[] = {{2, allEnabled}, {1, allEnabled}, {1, backGrey}};
    for (const auto& [lot, state] : steps) {
        key(Qt::Key_F6);
        EXPECT_EQ(shownLot(), lot);
        EXPECT_EQ(w->dbtNumLote->text(), QString::number(lot));
        EXPECT_EQ(buttons(), state);
    }
}

TEST_F(EntryWindow, GreyButtonsKeepTheirKeysWorking)
{
    fill(3, {{1, 1, "a"}, {2, 2, "b"}, {3, 3, "c"}});
    key(Qt::Key_F8);
    ASSERT_FALSE(w->btnProximo->isEnabled());
    // The button is grey but its action stays enabled, so F7 still runs and re-shows lot 3.
    EXPECT_TRUE(w->ActProximoProposta->isEnabled());
    w->mmDescricao->clear();
    key(Qt::Key_F7);
    EXPECT_EQ(shownLot(), 3);
    EXPECT_EQ(w->mmDescricao->toPlainText(), QStringLiteral("c"));
    EXPECT_EQ(buttons(), forwardGrey);
    // Clicks on the buttons go through the same operations.
    w->btnPrimeiro->click();
    EXPECT_EQ(shownLot(), 1);
    EXPECT_EQ(buttons(), backGrey);
    w->btnProximo->click();
    EXPECT_EQ(shownLot(), 2);
    EXPECT_EQ(buttons(), allEnabled);
}

TEST_F(EntryWindow, UnknownPositionChangesNothing)
{
    fill(2, {});
    // Disabled by hand, so any button update made by the calls below would show.
    w->btnPrimeiro->setEnabled(false);
    // Neither string is taken as a position: the hand-set grey button stays grey and the others
    // stay as loading left them.
    w->proNavegacao(QStringLiteral("nbRefresh"));
    w->proNavegacao(QStringLiteral("nbfirst"));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, true}));
}

// A lot line without a number links no item: it shows empty, and the window goes on.
TEST_F(EntryWindow, ALotWithoutANumberShowsNoItems)
{
    // The second lot line has an empty number.
    test::loadProposal(*w, dir, {"1", ""}, {{1, 1, "a"}});
    // It catches any dialog; none may appear while the number-less lot is shown.
    test::DialogAnswerer answer;
    // F8 reaches the number-less lot: no items, an empty number field, and a description with
    // nothing after "Lote ".
    key(Qt::Key_F8);
    EXPECT_TRUE(w->FProposta.cdsLote().empty());
    EXPECT_EQ(w->dbtNumLote->text(), QString());
    EXPECT_EQ(w->dbtDescLote->text(), QStringLiteral("Lote "));
    // F5 returns to lot 1 with its item, so the window keeps working after showing the number-less
    // lot.
    key(Qt::Key_F5);
    EXPECT_EQ(shownLot(), 1);
    EXPECT_EQ(shownItemCodes(), (std::vector<int>{1}));
    EXPECT_TRUE(answer.dialogs.empty());
}

TEST_F(EntryWindow, LotWithoutItemsShowsEmpty)
{
    // Lot 2 has no items; F7 shows an empty grid and a blank description.
    fill(2, {{1, 1, "a"}});
    key(Qt::Key_F7);
    EXPECT_TRUE(w->FProposta.cdsLote().empty());
    EXPECT_EQ(w->mmDescricao->toPlainText(), QString());
}

// After a failed load navigation moves among the lots read and sets the buttons, but the window
// shows none of them.
TEST_F(EntryWindow, AfterAFailedLoadOnlyTheButtonsChange)
{
    // Two good lots, one with an item, then a lot line with "X" where the others hold a lot
    // number.
    const auto bad = dir.file("ruim.txt");
    std::ofstream(bad, std::ios::binary) << "H|Pregao|2024|00017|00001|Lote 1||0|\r\nA|1|a|1|||UN||||1|\r\n"
                                            "H|Pregao|2024|00017|00002|Lote 2||0|\r\nH|Pregao|2024|00017|X|Lote X||0|\r\n";
    // The load must fail for the rest of the test to hold.
    ASSERT_FALSE(w->FProposta.load(bad, proposal::processVariables()).ok);
    // Called directly, so the window reacts to the state that the failed load left.
    w->cdsPropostaAfterScroll();
    key(Qt::Key_F8);
    // Navigation still sets the buttons at the last and first lots.
    EXPECT_EQ(buttons(), forwardGrey);
    key(Qt::Key_F5);
    EXPECT_EQ(buttons(), backGrey);
    // Yet nothing from the lots is shown.
    EXPECT_EQ(w->dbtNumLote->text(), QString());
    EXPECT_EQ(w->mmDescricao->toPlainText(), QString());
    EXPECT_TRUE(shownItemCodes().empty());
}

// The lot header takes no focus: Tab goes from the deadline field straight to the grid.
TEST_F(EntryWindow, LotHeaderIsSkippedByTheFocus)
{
    // Each header field is disabled, so setFocus has no effect on it.
    for (QWidget* t : std::initializer_list<QWidget*>{w->dbtModalidade, w->dbtNumero, w->dbtAno, w->dbtNumLote,
                                                      w->dbtDescLote}) {
        EXPECT_FALSE(t->isEnabled());
        t->setFocus();
        EXPECT_FALSE(t->hasFocus());
    }
    w->edtProposta->setFocus();
    QTest::keyClick(w->edtProposta, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == w->dbgItens || w->dbgItens->isAncestorOf(focused));  // the grid inside it
    w->edtValidade->setFocus();
    QTest::keyClick(w->edtValidade, Qt::Key_Tab);
    // Tab goes from the validity date to the deadline field, edtProposta.
    EXPECT_EQ(QApplication::focusWidget(), w->edtProposta);
    w->mmObs->setFocus();
    QTest::keyClick(w->mmObs, Qt::Key_Tab);
    // Tab goes from the observations to the letterhead check box.
    EXPECT_EQ(QApplication::focusWidget(), w->chkTimbrado);
}

TEST_F(EntryWindow, FirstActivationFocusesTheValidityDate)
{
    // Set by the fixture's showActive, the window's first activation.
    EXPECT_EQ(QApplication::focusWidget(), w->edtValidade);
}

// Every activation ends with the focus on the name field (when enabled) or the validity date:
// after a message dialog, but not after the system message box, nor when the user comes back
// from another application.
TEST_F(EntryWindow, ActivationsThatMoveTheFocus)
{
    // What happens, the step that makes it happen, and whether focus then leaves mmObs for the
    // validity date.
    struct Case {
        const char* what;
        std::function<void()> happen;
        bool focusMoves;
    };
    const Case cases[] = {
        {"message dialog", [&] { widgets::messageDlg(QStringLiteral("x"), widgets::MsgKind::Warning, widgets::MsgButton::OK, w); }, true},
        {"system box", [&] { widgets::systemMessageBox(QStringLiteral("Ofertix"), QStringLiteral("x"), w); }, false},
        {"other application",
         [&] {
             // setActiveWindow is deprecated, so its warning is silenced around the two calls that
             // deactivate and reactivate the window.
             QT_WARNING_PUSH
             QT_WARNING_DISABLE_DEPRECATED
             QApplication::setActiveWindow(nullptr);
             QApplication::setActiveWindow(w.data());
             QT_WARNING_POP
         },
         false},
    };
    for (const Case& c : cases) {
        test::DialogAnswerer answer;
        // Focus is put on mmObs before each case, so any move is visible.
        w->mmObs->setFocus();
        c.happen();
        // Lets the activation events run before focus is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.focusMoves ? static_cast<QWidget*>(w->edtValidade) : w->mmObs)
            << c.what;
    }
    // With the name field enabled, the same message sends focus to it instead of the validity
    // date.
    w->edtNmFornecedor->setEnabled(true);
    test::DialogAnswerer answer;
    widgets::messageDlg(QStringLiteral("x"), widgets::MsgKind::Warning, widgets::MsgButton::OK, w);
    EXPECT_EQ(QApplication::focusWidget(), w->edtNmFornecedor);
}

// Ctrl+F4, the exit button or the close box on a proposal nothing was typed into: no question,
// and the window is freed.
TEST_F(EntryWindow, ClosesAtOnceWithoutAQuestion)
{
    const std::function<void(TFLancamentoProposta&)> ways[] = {
        [](TFLancamentoProposta& win) { QTest::keySequence(&win, QKeySequence("Ctrl+F4")); },
        [](TFLancamentoProposta& win) { win.bbtSair->click(); },
        [](TFLancamentoProposta& win) { win.close(); },
    };
    for (const auto& closeIt : ways) {
        // Each way gets a window of its own, because each is closed and freed.
        QPointer<TFLancamentoProposta> win = new TFLancamentoProposta;
        // Cleared after construction, as SetUp does for the fixture's window.
        forms::vCarregarArquivo = false;
        test::showActive(*win);
        test::loadProposal(*win, dir, 1, {{1, 1, "a"}});  // opened, nothing typed
        test::DialogAnswerer answer;
        closeIt(*win);
        EXPECT_TRUE(answer.dialogs.empty());
        // Right after closing, the window is hidden but still exists; it is freed only by the
        // deferred delete.
        ASSERT_FALSE(win.isNull());
        EXPECT_FALSE(win->isVisible());
        // Flushes the deferred delete; the QPointer then turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(win.isNull());
    }
}

TEST_F(EntryWindow, InputLockStopsCommandsEntriesAndClosing)
{
    fill(2, {{1, 1, "a"}, {2, 2, "b"}});
    w->edtNmFornecedor->setEnabled(true);
    w->edtNmFornecedor->setFocus();
    {
        // While the lock exists, keys, shortcuts, typing, clicks and close are all ignored, and
        // close() returns false.
        widgets::InputLock lock(w.data());
        for (Qt::Key k : {Qt::Key_F7, Qt::Key_F8})
            key(k);
        QTest::keySequence(w.data(), QKeySequence("Ctrl+F4"));
        QTest::keyClicks(w->edtNmFornecedor, QStringLiteral("abc"));
        QTest::mouseClick(w->btnProximo, Qt::LeftButton);
        EXPECT_FALSE(w->close());
        EXPECT_EQ(shownLot(), 1);
        EXPECT_TRUE(w->isVisible());
        // The typed "abc" never reached the field.
        EXPECT_EQ(w->edtNmFornecedor->text(), QString());
    }
    // Once the lock goes out of scope F7 works again and goes from 1 to 2, which also shows that
    // the keys sent under the lock left nothing pending.
    key(Qt::Key_F7);
    EXPECT_EQ(shownLot(), 2);
}

TEST_F(EntryWindow, GridPlaceTakesAReplacement)
{
    // Made without a parent; after the replacement its parent is dbgItens, so it is deleted along
    // with the window.
    auto* grid = new QFrame;
    w->replaceItemGrid(grid);
    EXPECT_EQ(grid->parentWidget(), w->dbgItens);
    // Focus given to dbgItens is passed on to the replacement.
    EXPECT_EQ(w->dbgItens->focusProxy(), grid);
}
