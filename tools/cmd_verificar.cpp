// ofertix-tool verificar [--json] ARQUIVO: opens a proposal file as the proposal entry window
// does (nothing is recomputed) and tells whether it loads; with --json, prints what it holds.
#include "commands.h"

#include "proposal/loader.h"
#include "proposal/processvariables.h"
#include "proposal/proposal.h"
#include "text/cp1252.h"
#include "text/paths.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using ofx::proposal::FieldValue;

void appendJsonString(std::string& out, std::string_view cp1252)
{
    // The field is converted from CP1252 to UTF-8 before escaping. Multibyte UTF-8 bytes are 0x80
    // or above, so they fall to the default branch and are copied as they are.
    const std::string utf8 = ofx::text::cp1252ToUtf8(cp1252);
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJsonValue(std::string& out, const FieldValue& v)
{
    // 64 bytes hold any int or the shortest round-trip form of a double, so to_chars has room.
    char buf[64];
    switch (v.kind) {
    case FieldValue::Kind::Text:
        appendJsonString(out, v.text);
        return;
    case FieldValue::Kind::Integer: {
        const auto r = std::to_chars(buf, buf + sizeof buf, v.integer);
        out.append(buf, r.ptr);
        return;
    }
    case FieldValue::Kind::Decimal:
        if (std::isfinite(v.decimal)) {
            // For example, 3751.25 prints as "3751.25" and 1.99 as "1.99", with no trailing
            // digits.
            const auto r = std::to_chars(buf, buf + sizeof buf, v.decimal);  // shortest form that reads back
            out.append(buf, r.ptr);
            return;
        }
        break;
    case FieldValue::Kind::Null:
        break;
    }
    out += "null";  // empty field (or a value JSON cannot hold)
}

// One row as an object of all its fields, in field order.
template <class Field, int count, class ValueOf>
void appendRow(std::string& out, const ValueOf& valueOf)
{
    out += '{';
    // Fields are visited as the enum values 0 to count-1, with count being lotFieldTotal or
    // itemFieldTotal. Each field's name is the key and its converted value the value.
    for (int f = 0; f < count; ++f) {
        if (f > 0)
            out += ',';
        appendJsonString(out, ofx::proposal::fieldName(static_cast<Field>(f)));
        out += ':';
        appendJsonValue(out, valueOf(static_cast<Field>(f)));
    }
    out += '}';
}

std::string json(const ofx::proposal::Proposal& p, const ofx::proposal::ProcessVariables& vars,
                 const ofx::proposal::LoadResult& loaded)
{
    using ofx::proposal::ItemField;
    using ofx::proposal::LotField;
    // The JSON is built by hand with keys in a fixed order: modo, variaveis, lotes and itens. Mode
    // is "desconto" only for PricingMode::Discount and "preco" otherwise.
    std::string out = "{\"modo\":";
    out += loaded.pricingMode == ofx::proposal::PricingMode::Discount ? "\"desconto\"" : "\"preco\"";
    out += ",\"variaveis\":{";
    // Each process variable is read through its member pointer. The comma after every one is safe
    // because the three entry texts always follow.
    for (const auto& [name, member] : ofx::proposal::ProcessVariables::all()) {
        appendJsonString(out, name);
        out += ':';
        appendJsonString(out, vars.*member);
        out += ',';
    }
    out += "\"mmObs\":";
    appendJsonString(out, loaded.observations);
    out += ",\"edtValidade\":";
    appendJsonString(out, loaded.validityText);
    out += ",\"edtProposta\":";
    appendJsonString(out, loaded.deadlineText);
    // The lots in reading order, the items of every lot by code.
    out += "},\"lotes\":[";
    for (std::size_t l = 0; l < p.lots.size(); ++l) {
        if (l > 0)
            out += ',';
        appendRow<LotField, ofx::proposal::lotFieldTotal>(
            out, [&](LotField f) { return ofx::proposal::lotFieldValue(p.lots[l], f); });
    }
    out += "],\"itens\":[";
    bool first = true;
    // The items are visited through the index list itemsOrderedBy returns. The test shows that
    // items with an empty code come first, in reading order, and that items from all lots are
    // mixed in one list.
    for (const std::size_t i : p.itemsOrderedBy({ItemField::CD_ITEM})) {
        if (!first)
            out += ',';
        first = false;
        appendRow<ItemField, ofx::proposal::itemFieldTotal>(
            out, [&](ItemField f) { return ofx::proposal::itemFieldValue(p, p.items[i], f); });
    }
    // A final newline ends the output, so it prints as a complete line.
    out += "]}\n";
    return out;
}

std::string trimmed(std::string_view s) { return std::string(ofx::text::trimmed(s)); }

std::string summary(const ofx::proposal::Proposal& p, const ofx::proposal::ProcessVariables& vars,
                    const ofx::proposal::LoadResult& loaded)
{
    std::string out = "O arquivo foi carregado.\n";
    out += "Lotes: " + std::to_string(p.lots.size()) + "\n";
    out += "Itens: " + std::to_string(p.items.size()) + "\n";
    // The participant lines appear only when loading read a C line; otherwise one line reports
    // that there is none.
    if (loaded.participantRead) {
        const std::string name = trimmed(vars.vNmFornecedor);
        out += "Participante: " + ofx::text::cp1252ToUtf8(trimmed(vars.vCdFornecedor)) + " - "
               + (name.empty() ? std::string("(sem nome)") : ofx::text::cp1252ToUtf8(name)) + "\n";
        // With no formatted document this prints "não informado"; otherwise it prints the type and
        // the number, such as "CPF 529.982.247-25".
        out += "Documento: "
               + (vars.vCpfCnpjFormatado.empty() ? std::string("não informado")
                                                 : vars.vTipoDocumento + " " + ofx::text::cp1252ToUtf8(vars.vCpfCnpjFormatado))
               + "\n";
    } else {
        out += "Participante: o arquivo não tem linha de participante\n";
    }
    out += loaded.pricingMode == ofx::proposal::PricingMode::Discount ? "Modo: desconto\n" : "Modo: preço\n";
    return out;
}

}  // namespace

int ofx::tool::verificar(const Args& args)
{
    // "--json" may stand anywhere and may repeat. Every other argument counts as a path, and
    // exactly one is allowed.
    bool asJson = false;
    std::string path;
    int paths = 0;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            asJson = true;
        } else {
            path = arg;
            ++paths;
        }
    }
    if (paths != 1) {
        std::fputs("Uso: ofertix-tool verificar [--json] ARQUIVO\n", stderr);
        return 2;
    }

    proposal::OpenProposal open;
    proposal::LoadResult loaded;
    if (!openProposal(path, open, loaded))
        return 1;
    // The process-wide variables, which openProposal filled while loading the file.
    const proposal::ProcessVariables& vars = proposal::processVariables();
    const std::string out = asJson ? json(open.data(), vars, loaded) : summary(open.data(), vars, loaded);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // A failed flush of stdout turns into exit 1, so a truncated output is not reported as
    // success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
