/*
 * Turns the arguments of the pdf and imprimir commands into a ReportRequest, readies Qt for
 * running without a window, and builds a proposal's printable document. parseReportRequest runs
 * first. buildProposalReport then loads request.positional[0] into a ProposalReport, shows the
 * first lot, and fills the print entries from the request, falling back to what the file held,
 * before preparePrint lays out the document. Failures are told on stderr and returned as nullopt
 * or nullptr. prepareQtWithoutWindow has to run before the Qt application object exists.
 */
#include "reportjob.h"

#include "proposal/loader.h"
#include "proposal/processvariables.h"
#include "report/printing.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/paths.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace ofx::tool {

namespace {

bool validDate(const std::string& text)
{
    // An empty value is accepted and clears the date. Otherwise Qt must read it as day/month/year,
    // so a day that does not exist in its month fails.
    return text.empty() ||
           QDate::fromString(QString::fromStdString(text), QStringLiteral("dd/MM/yyyy")).isValid();
}

}  // namespace

void complain(std::string_view command, const std::string& utf8)
{
    std::fputs(("ofertix-tool " + std::string(command) + ": " + utf8 + "\n").c_str(), stderr);
}

std::optional<ReportRequest> parseReportRequest(const Args& args, std::string_view command,
                                                const std::vector<std::string_view>& ownOptions)
{
    ReportRequest r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The command's own options are recognised before the report options, except --timbrado,
        // which is tested first and never takes a value.
        const bool own = std::find(ownOptions.begin(), ownOptions.end(), a) != ownOptions.end();
        if (a == "--timbrado") {
            r.timbrado = true;
        } else if (own || a == "--ordem" || a == "--validade" || a == "--prazo" || a == "--obs") {
            if (i + 1 >= args.size()) {
                complain(command, "falta o valor de " + a + ".");
                return std::nullopt;
            }
            // The next argument is taken as the value even if it starts with a dash, so "--obs -x"
            // stores "-x". Repeating an option keeps the last value.
            const std::string& v = args[++i];
            if (own) {
                r.own[a] = v;
            } else if (a == "--ordem") {
                if (v != "CD_ITEM" && v != "CD_LCTO" && v != "DS_ITEM") {
                    complain(command, "a ordem deve ser CD_ITEM, CD_LCTO ou DS_ITEM, não \"" + v + "\".");
                    return std::nullopt;
                }
                r.ordem = v;
            } else if (a == "--obs") {
                r.obs = v;
            } else {
                if (!validDate(v)) {
                    complain(command, "data inválida em " + a + ": \"" + v + "\" (use DD/MM/AAAA).");
                    return std::nullopt;
                }
                (a == "--validade" ? r.validade : r.prazo) = v;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            complain(command, "opção desconhecida: " + a + ".");
            return std::nullopt;
        } else {
            r.positional.push_back(a);
        }
    }
    return r;
}

void prepareQtWithoutWindow()
{
    // An explicitly set, non-empty QT_QPA_PLATFORM is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes about the session (no runtime folder, no display...) are not the user's
    // business here; real errors still reach stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug, info and warning messages are dropped; only critical and fatal ones are printed.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fputs((message.toStdString() + "\n").c_str(), stderr);
    });
}

// report is built from open's data, which works because open is declared before report in the
// class and is therefore constructed first.
ProposalReport::ProposalReport() : report(open.data()) {}

std::unique_ptr<ProposalReport> buildProposalReport(const ReportRequest& request)
{
    auto job = std::make_unique<ProposalReport>();
    proposal::ProcessVariables vars;
    // at(0) throws std::out_of_range if the request has no positional argument.
    const proposal::LoadResult loaded = job->open.load(text::pathFromUtf8(request.positional.at(0)), vars);
    if (!loaded.ok) {
        printLoadFailure(loaded);
        return nullptr;
    }
    // Showing the first lot recomputes its totals, as the window does right after opening.
    if (const std::optional<std::string> error = job->open.showLot()) {
        std::fputs((text::cp1252ToUtf8("O formato do arquivo informado \xE9 inv\xE1lido. Erro: ") + *error + "\n")
                       .c_str(),
                   stderr);
        return nullptr;
    }

    // A value given on the command line wins and is converted from UTF-8 to CP1252, even when
    // empty. Without it, the text loading read from the file is used unchanged.
    auto cp1252 = [](const std::optional<std::string>& utf8, const std::string& fallback) {
        return utf8 ? text::utf8ToCp1252(*utf8) : fallback;
    };
    report::PrintEntries entries;
    entries.validade = cp1252(request.validade, loaded.validityText);
    entries.prazo = cp1252(request.prazo, loaded.deadlineText);
    entries.observacoes = cp1252(request.obs, loaded.observations);
    entries.timbrado = request.timbrado;
    // The chosen key follows a fixed "NO_LOTE;" prefix: --ordem DS_ITEM gives "NO_LOTE;DS_ITEM".
    std::string ordem = "NO_LOTE;" + request.ordem;
    // The document is kept in the same object as the report it points into, so the two are
    // destroyed together.
    job->document = report::preparePrint(job->report, vars, entries, ordem);
    return job;
}

}  // namespace ofx::tool
