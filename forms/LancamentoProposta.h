#pragma once
// TFLancamentoProposta: the proposal entry window. Shows one lot at a time (a read-only lot
// header of the current lot, the lot's items in the grid, the item's description), the
// participant panel, the proposal dates and observations, and the commands: four lot navigation
// commands, save, "Limpar", print and close.
//
// The window owns the open proposal (FProposta): its lots (cdsProposta), the items of the lot
// shown (cdsLote) and what the supplier typed. A new window starts with a new, empty proposal.
//
// Long operations that let the event loop turn (saving) lock the window with
//     ofx::widgets::InputLock lock(window);
// for their duration: no command, shortcut, grid or participant input acts and the window
// cannot be closed; only repaints happen.
#include "forms/uPadraoGeral.h"
#include "proposal/loader.h"
#include "proposal/openproposal.h"
#include "proposal/savefile.h"
#include "widgets/imagelist.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ofx::editors {
class DateEdit;
class MaskedEdit;
}
namespace ofx::grid {
class DataGrid;
}
namespace ofx::widgets {
class DisplayField;
class IconButton;
class PanelStatusBar;
class ProgressBar;
}  // namespace ofx::widgets

namespace ofx::forms {

class ItemModel;

// Load pending: set by every entry window's creation, cleared as that window is first shown and
// loads vCaminhoArquivo (a window whose proposal is filled otherwise clears it before showing).
// Process-wide.
extern bool vCarregarArquivo;

class TFLancamentoProposta : public TFPadraoGeral {
    Q_OBJECT
public:
    explicit TFLancamentoProposta(QWidget* parent = nullptr);
    ~TFLancamentoProposta() override;

    // --- the open proposal
    proposal::OpenProposal FProposta;

    // --- window state
    bool FArquivoInvalido = false;  // set when loading failed; saving and printing refuse
    std::string vOrdemItens;        // report item order ("NO_LOTE;CD_ITEM"...), CP1252

    // --- components (client area 846 x 680)
    QLabel* cxImage2 = nullptr;  // header banner, 846 x 108
    QGroupBox* grbLancamento = nullptr;

    // Participant panel, inside grbLancamento. Every field starts disabled.
    QGroupBox* grbParticipante = nullptr;
    QLabel* lblParticipante = nullptr;
    QLineEdit* edtCdFornecedor = nullptr;  // never enabled
    QLineEdit* edtNmFornecedor = nullptr;
    QComboBox* edtTipoDocumento = nullptr;  // "CPF", "CNPJ"; shows "CNPJ"
    QLabel* lblInscricao = nullptr;
    editors::MaskedEdit* edtCpfCnpj = nullptr;
    QLabel* lblEndereco = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLabel* lblNumeroEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLabel* lblCEP = nullptr;
    editors::MaskedEdit* edtCEP = nullptr;
    QLabel* lblBairro = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLabel* lblCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLabel* lblUF = nullptr;
    QComboBox* edtUF = nullptr;  // the 27 units of the federation

    // Lot header (the shown lot's values, disabled), dates, grid, memos, letterhead box.
    QLabel* lblModalidade = nullptr;
    widgets::DisplayField* dbtModalidade = nullptr;
    QLabel* lblNumero = nullptr;
    widgets::DisplayField* dbtNumero = nullptr;
    QLabel* lblAno = nullptr;
    widgets::DisplayField* dbtAno = nullptr;
    QLabel* lblValidadeProposta = nullptr;
    editors::DateEdit* edtValidade = nullptr;
    QLabel* lblPrazoEntregaExecucao = nullptr;
    editors::DateEdit* edtProposta = nullptr;
    QLabel* lblLote = nullptr;
    widgets::DisplayField* dbtNumLote = nullptr;
    widgets::DisplayField* dbtDescLote = nullptr;
    // The item grid's place (3, 140, 839 x 274 in grbLancamento): a container into which the
    // grid view goes (replaceItemGrid).
    QFrame* dbgItens = nullptr;
    grid::DataGrid* dbgItensDados = nullptr;  // the grid over cdsLote
    QLabel* lblDescricao = nullptr;
    QPlainTextEdit* mmDescricao = nullptr;
    QLabel* lblObservacoes = nullptr;
    QPlainTextEdit* mmObs = nullptr;
    QCheckBox* chkTimbrado = nullptr;

    widgets::IconButton* bbtSalvar = nullptr;
    widgets::IconButton* bbtImprimir = nullptr;
    widgets::IconButton* btnPrimeiro = nullptr;
    widgets::IconButton* btnAnterior = nullptr;
    widgets::IconButton* btnProximo = nullptr;
    widgets::IconButton* btnUltimo = nullptr;
    widgets::IconButton* bbtSair = nullptr;
    widgets::IconButton* bbtExportarPlanilha = nullptr;
    widgets::IconButton* bbtImportarPlanilha = nullptr;

    widgets::PanelStatusBar* dxStatusBar = nullptr;  // notice (440), empty (290), version
    widgets::ProgressBar* pgbStatus = nullptr;       // over the middle panel; rests at 0

    // --- images and actions (ActListaProposta), all with window-wide shortcuts
    widgets::ImageList imgCadastroProposta;
    QAction* ActPrimeiroProposta = nullptr;  // "Primeiro lote", F5
    QAction* ActAnteriorProposta = nullptr;  // "Lote anterior", F6
    QAction* ActProximoProposta = nullptr;   // "Próximo lote", F7
    QAction* ActUltimoProposta = nullptr;    // "Último lote", F8
    QAction* ActSalvarProposta = nullptr;    // "Salvar proposta", Ctrl+S
    QAction* ActLimparProposta = nullptr;    // "Limpar", Ctrl+L (no button)
    QAction* ActImprimirProposta = nullptr;  // "Imprimir proposta", Ctrl+I
    QAction* ActSairProposta = nullptr;      // "Sair", Ctrl+F4
    QAction* ActExportarPlanilha = nullptr;  // "Exportar itens para planilha", Ctrl+E
    QAction* ActImportarPlanilha = nullptr;  // "Importar preços de planilha", Ctrl+O
    QList<QAction*> ActListaProposta;

    // --- handlers
    void FormCreate();
    // At every program activation (widgets::isProgramActivation: not when the user comes back
    // from another application, nor when the system message box closes): the focus into the
    // supplier's name when that field is enabled, else into the validity date.
    void FormActivate();
    void FormClose(CloseAction& action);

    void ActPrimeiroPropostaExecute();
    void ActAnteriorPropostaExecute();
    void ActProximoPropostaExecute();
    void ActUltimoPropostaExecute();
    void ActSalvarPropostaExecute();
    void ActLimparPropostaExecute();
    void ActImprimirPropostaExecute();
    void ActSairPropostaExecute();
    void ActExportarPlanilhaExecute();
    void ActImportarPlanilhaExecute();

    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();
    void bbtSalvarClick();
    void btnLimparClick();
    void bbtImprimirClick();
    void bbtSairClick();
    // Every item of every lot into a CSV file chosen beside the proposal file.
    void bbtExportarPlanilhaClick();
    // Brands and the supplier's prices (or discounts) from a CSV file into the open proposal,
    // all or nothing; the proposal is then changed, to be saved as usual.
    void bbtImportarPlanilhaClick();
    // For both: ends the editing (the focus to the button), refuses a file that did not load and
    // asks for the spreadsheet file; empty when the command stops.
    std::filesystem::path proEscolhePlanilha(QWidget* botao, bool importar);

    // Shows the current lot: its items in the grid, their totals recomputed (a quantity that is
    // no number is said in an error message), the first item's description in mmDescricao.
    // Does nothing after a failed load.
    void cdsPropostaAfterScroll();

    // Enabled state of the four navigation buttons for "nbFirst", "nbPrior", "nbNext" or
    // "nbLast" (with the open proposal's first/last lot flags); other texts change nothing. The
    // navigation actions stay enabled.
    virtual void proNavegacao(const QString& position);

    // Enables or disables, as a group, the command buttons (and their shortcuts), the two date
    // fields, the observations and the letterhead box. Saving disables them while it writes.
    void proHabilitaCampos(bool enabled);
    // The item grid's columns for a pricing mode (visibility, widths, editing), chosen by loading.
    void proModoPrecificacao(proposal::PricingMode mode);
    // Participant panel exit handlers: each stores its field into its participant variable.
    void edtNmFornecedorExit();
    void edtEnderecoExit();
    void edtNumeroExit();
    void edtCEPExit();
    void edtBairroExit();
    void edtCidadeExit();
    void edtUFExit();
    void edtTipoDocumentoExit();
    void edtCpfCnpjExit();

    // Ends the editing in progress as a click on `destino` (a command button) does: the focus
    // moves there, so a participant field left stores its value and an open grid cell is committed.
    // False when something refused to be left (a wrong document, a cell text that is no number):
    // the command that asked does not run.
    bool proEncerraEdicao(QWidget* destino);
    // The message after a paste that rounded values: how many were pasted and rounded.
    static QString proAvisoArredondamento(int values, int rounded);
    // Something the supplier typed, pasted or cleared since the file was opened or last saved.
    bool proPropostaAlterada() const;

    // Puts a grid widget in dbgItens' place (it takes the container's whole area).
    void replaceItemGrid(QWidget* grid);

    // Tests and benchmarks: adjusts the options of every save before it writes (a wrapSink that
    // makes the write fail part-way; the progress callback wrapped or removed).
    std::function<void(proposal::SaveOptions&)> ajusteGravacao;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Loading of vCaminhoArquivo into the open proposal, the process variables and the panel,
    // made as the window is first shown while vCarregarArquivo is set (before it paints and
    // takes the activation). A file that does not load is said once the window has appeared.
    void proCarregarArquivo();

    // Saving, after the checks: writes the proposal through FProposta (which renames the file
    // after the document), with the window locked and the bar running. Reports success, or why
    // nothing was saved and shows the item at fault.
    void proGravarArquivo();
    // Shows an item that the save could not write: its lot, the item current, on the cell to
    // correct when that cell can be typed in.
    void proMostraItem(const proposal::ItemRef& item);
    // Shows one check before saving: a refusal (its message, the focus on its field) or a
    // question. False when the save must stop there.
    bool proVerifica(const proposal::SaveCheck& check);

    // Writes short-typed dates in full; a typed date field holding no date of the calendar gets
    // a warning and the focus, and false is returned (printing stops there).
    bool proDatasValidas();
    // The fields the checks before saving read, the dates written in full first.
    proposal::SaveFields proCamposGravacao();
    // Where a PDF of the proposal is offered: beside the file, under its name ("" before a load).
    QString proCaminhoPdf() const;

    // The lot header and the description memo, as the open proposal now has them.
    void proMostraLote();
    void proMostraDescricao();
    // An error message, shown once the operation that failed has unwound.
    void proMostraErro(const QString& message);
    // The entries the supplier typed, as the fields now show them (short dates written in full).
    void proAtualizaEntradas();

    ItemModel* FModeloItens = nullptr;
    int FOuvinte = -1;

    void buildLayout();
    void buildItemGrid();
    void buildActions();
    void bindControls();
};

}  // namespace ofx::forms
