/*
 * Turns the print window's entries into the report's inputs and builds the report. joinLines
 * flattens the observations into one paragraph, convertModality rewrites the modality into its
 * accented CP1252 form, and reportVariables wraps every value as a quoted text literal for the
 * report engine. preparePrint runs these in a fixed order. It writes the dates into the process
 * variables, then fills the report cursor from the item order, then converts the modality and sets
 * the variables, and builds only at the end.
 */
#include "report/printing.h"

#include <stdexcept>

#include "reportengine/expression.h"
#include "qtext/qtext.h"
#include "text/cp1252.h"

namespace ofx::report {

std::string joinLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one line end: the pair gives a single space and the index skips the LF,
        // so "a\r\nb" becomes "a b", not "a  b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += ' ';  // a lone line end, as a Qt editor gives it, counts the same
        } else {
            out += text[i];
        }
    }
    return out;
}

void convertModality(std::string& vTpModalidade)
{
    // Printed forms in CP1252: 0xE3 ã, 0xEA ê, 0xFA ú, 0xE7 ç.
    static const std::pair<std::string_view, std::string_view> forms[] = {
        {"Pregao", "Preg\xE3o"},
        {"Concorrencia Publica", "Concorr\xEAncia P\xFA" "blica"},
        {"Leilao", "Leil\xE3o"},
        {"Tomada de Preco", "Tomada de Pre\xE7o"},
    };
    // The comparison uses a trimmed copy, so " Pregao " matches. A value that matches nothing is
    // left untouched, surrounding blanks included.
    const std::string held(text::trimmed(vTpModalidade));
    for (const auto& [from, to] : forms)
        if (held == from) {
            vTpModalidade = to;
            return;
        }
}

std::vector<std::pair<QString, QString>> reportVariables(const proposal::ProcessVariables& v,
                                                         std::string_view observacoes,
                                                         bool timbrado)
{
    const std::pair<const char*, std::string_view> values[] = {
        {"gCnpj", v.vCpfCnpjFormatado},
        {"gNmFornecedor", v.vNmFornecedor},
        {"gRua", v.vEndereco},
        {"gBairro", v.vBairro},
        {"gCidade", v.vCidade},
        {"gUF", v.vUF},
        {"gCriterio", v.vCriterio},
        {"gAvaliacao", v.vAvaliacao},
        {"gLocalAbertura", v.vLocalAbertura},
        {"gDtAbertura", v.vDtAbertura},
        {"gHoraAbertura", v.vHoraAbertura},
        {"gDtEntrega", v.vDtEntrega},
        {"gHoraEntrega", v.vHoraEntrega},
        {"gCondPagto", v.vCondPagto},
        {"gObjeto_2", v.vObjeto},
        {"gCdFornecedor", v.vCdFornecedor},
        {"gNumRua", v.vNumero},
        {"gCep", v.vCEP},
        {"gTpModalidade", v.vTpModalidade},
        {"gAnoLicitacao", v.vAnoLicitacao},
        {"gNoLicitacao", v.vNoLicitacao},
        {"gDsLote", v.vDsLote},
        {"gMmDescricao", v.vMmDescricao},
        {"gUgEstado", v.vUgEstado},
        {"gUgCidade", v.vUgCidade},
        {"gUgCNPJ", v.vUgCNPJ},
        {"gDtValidade", v.vDtValidade},
        {"gDtPrazo", v.vDtPrazo},
        {"gObs", observacoes},
        {"lStrTimbrado", timbrado ? std::string_view("S") : std::string_view()},
    };
    std::vector<std::pair<QString, QString>> out;
    out.reserve(std::size(values));
    // Each value goes through qtext::fieldText before textLiteral quotes it, and the table's order
    // is kept. lStrTimbrado is "S" or an empty text; the report script compares it with "S".
    for (const auto& [name, value] : values) {
        const QString text = qtext::fieldText(value);
        out.emplace_back(QString::fromLatin1(name), reportengine::textLiteral(text));
    }
    return out;
}

reportengine::Document preparePrint(PropostaReport& report, proposal::ProcessVariables& vars,
                                    const PrintEntries& entries, std::string& vOrdemItens)
{
    vars.vDtValidade = entries.validade;
    vars.vDtPrazo = entries.prazo;
    const std::string observacoes = joinLines(entries.observacoes);

    // The default is written back through the reference, so the caller's order stays set after
    // this call.
    if (vOrdemItens.empty())
        vOrdemItens = defaultItemOrder;
    std::vector<proposal::ItemField> order;
    std::string_view names = vOrdemItens;
    // Field names are taken one at a time up to each ";". A trailing ";" ends the loop without an
    // empty name, so "NO_LOTE;" orders by NO_LOTE alone. A throw here leaves the cursor and the
    // report variables untouched, but vDtValidade and vDtPrazo are already set.
    while (!names.empty()) {
        const std::size_t end = names.find(';');
        const std::string_view name = names.substr(0, end);
        const auto f = proposal::itemFieldNamed(name);
        if (!f)
            throw std::invalid_argument("Os itens não têm o campo \"" + std::string(name) + "\".");
        order.push_back(*f);
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    // The dataset reads cdsBuscaItens by reference, so it must be filled before build().
    report.cdsBuscaItens = report.proposal().itemsOrderedBy(order);

    // The conversion happens in vars itself, so the modality stays converted after this call
    // returns.
    convertModality(vars.vTpModalidade);
    for (const auto& [name, expression] : reportVariables(vars, observacoes, entries.timbrado))
        report.report().setVariable(name, expression);
    return report.build();
}

}  // namespace ofx::report
