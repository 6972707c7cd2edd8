#include "report/propostareport.h"

#include "qtext/qtext.h"
#include "text/cp1252.h"

#include <QFile>

#include <stdexcept>

// Resources of a static library must be registered by name from the global namespace.
static void registerReportResources()
{
    Q_INIT_RESOURCE(report);
}

namespace ofx::report {

namespace rep = reportengine;

rep::ReportTemplate propostaTemplate()
{
    registerReportResources();
    QFile file(QStringLiteral(":/report/proposta.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("O modelo do relatório da proposta não está nos recursos do programa.");
    rep::TemplateResult t = rep::parseTemplate(file.readAll());
    if (!t.value)
        throw std::runtime_error("O modelo do relatório da proposta é inválido: " + t.error.toStdString());
    return std::move(*t.value);
}

int CursorDataset::rowCount() const
{
    return static_cast<int>(cursor_.size());
}

int CursorDataset::fieldIndex(QStringView name) const
{
    const auto f = proposal::itemFieldNamed(name.toString().toStdString());
    return f ? static_cast<int>(*f) : -1;
}

rep::FieldValue CursorDataset::value(int row, int field) const
{
    // Texts without the blanks that fill them to their field's width: a description blank-filled
    // to 2,000 characters is laid out as the words it has; a text of blanks only is an empty text.
    const proposal::Item& item = proposal_.items[cursor_[static_cast<std::size_t>(row)]];
    const proposal::FieldValue v =
        proposal::itemFieldValue(proposal_, item, static_cast<proposal::ItemField>(field), false);
    using Kind = proposal::FieldValue::Kind;
    switch (v.kind) {
    case Kind::Text: return v.text.empty() ? QString() : qtext::fromCp1252(v.text);
    case Kind::Integer: return double(v.integer);
    case Kind::Decimal: return v.decimal;
    case Kind::Null: break;
    }
    return {};
}

namespace {

// The report script. The letterhead rule: on paper with a printed letterhead the public body's
// lines are left out (the page header keeps its height and its rule). The running totals:
// each item's total goes into the lot's and the grand total; each is reset once printed.
void installScript(rep::Report& report)
{
    report.setScriptHandler(QStringLiteral("frrPropostaOnStartReport"), [](rep::BuildContext& c) {
        if (c.variable(u"lStrTimbrado") == QLatin1String("S"))
            for (const char16_t* name : {u"gUgEstado", u"gUgCidade", u"gUgCNPJ"})
                c.setObjectVisible(name, false);
    });
    report.setScriptHandler(QStringLiteral("Memo11OnAfterPrint"), [](rep::BuildContext& c) {
        const double total = c.fieldNumber(u"VL_TOTAL");
        c.setScriptValue(u"total_lote", c.scriptValue(u"total_lote") + total);
        c.setScriptValue(u"total_geral", c.scriptValue(u"total_geral") + total);
    });
    report.setScriptHandler(QStringLiteral("Memo13OnAfterPrint"),
                            [](rep::BuildContext& c) { c.setScriptValue(u"total_lote", 0); });
    report.setScriptHandler(QStringLiteral("Memo21OnAfterPrint"),
                            [](rep::BuildContext& c) { c.setScriptValue(u"total_geral", 0); });
}

}  // namespace

PropostaReport::PropostaReport(const proposal::Proposal& proposal)
    : proposal_(proposal), dataset_(proposal, cdsBuscaItens), report_(propostaTemplate())
{
    report_.setDataset(&dataset_);
    installScript(report_);
}

}  // namespace ofx::report
