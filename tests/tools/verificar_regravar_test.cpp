// ofertix-tool verificar and regravar, run as real processes on files made here.
#include "proposal/exchangefile.h"
#include "proposal/loader.h"
#include "proposal/proposal.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ofx::test::ProgramRun;
using ofx::test::readFile;
using ofx::test::TempDir;
using ofx::test::writeFile;

// Starts the built tool as a separate process with these arguments; the ProgramRun it returns
// carries the exit code and everything the process wrote to stdout and stderr.
ProgramRun run(const std::vector<std::string>& args) { return ofx::test::runProgram(OFX_TOOL, args); }

// Ends every line, the last one included, with CR LF. For example, {"a", ""} gives "a\r\n\r\n",
// and an empty list gives an empty string.
std::string crlf(std::initializer_list<std::string_view> ls)
{
    std::string out;
    for (std::string_view l : ls) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// A participant (C) line whose fields the JSON test expects back as process variables, such as
// vCidade, vCriterio, mmObs, edtValidade and edtProposta. Its non-ASCII letters are single bytes
// that the tool prints as UTF-8.
const std::string participantLine =
    "C|00000000|Fornecedor Exemplo|00000000000000|Rua das Flores|12|Centro|88000-000|Florian\xF3polis|SC|"
    "Menor pre\xE7o|Global|Sala de licita\xE7\xF5" "es|01/03/2025|09:00|28/02/2025|18:00|30 dias|Aquisi\xE7\xE3o de "
    "material|15/03/2025|20/03/2025|Santa Catarina|Florian\xF3polis|82892282000143|Entregar na sede|";

// Two lots holding three items. Lot 1 lists item 2 before item 1, so the JSON order by CD_ITEM can
// be checked. Item 1 leaves its value fields empty, and item 2's quantity carries a thousands dot.
const std::string typicalFile = crlf({
    participantLine,
    "H|Preg\xE3o|2025|12|1|Material de escrit\xF3rio|Entrega parcelada|0|",
    "A|2|Caneta esferogr\xE1" "fica|1.500,5|2,5|3751,25|UN|Bic|7,5|1|7|",
    "A|1|Papel A4 \"75 g\"|10|||RESMA||||8|",
    "H|Preg\xE3o|2025|12|2|Limpeza||0|",
    "A|3|Detergente|3|1,99|5,97|FR|||0,5|9|",
});

// On a parse error this records a test failure but still returns an object, empty in that case.
// The caller's later checks then fail instead of crashing.
QJsonObject parse(const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << json;
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// QJsonValue::toString gives an empty string for null or non-string values, so a missing key
// compares equal to "".
std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

TEST(Verificar, Summary)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("p.TXT"), typicalFile));
    const ProgramRun r = run({"verificar", dir.file("p.TXT").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    // The item count covers all lots. The summary reports no document here, because the
    // participant line yields an empty formatted document.
    EXPECT_EQ(r.out, "O arquivo foi carregado.\nLotes: 2\nItens: 3\nParticipante: 00000000 - Fornecedor Exemplo\n"
                     "Documento: não informado\nModo: preço\n");
    EXPECT_EQ(r.err, "");
}

TEST(Verificar, JsonHoldsTablesAndVariables)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("p.TXT"), typicalFile));
    const ProgramRun r = run({"verificar", "--json", dir.file("p.TXT").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    const QJsonObject o = parse(r.out);
    EXPECT_EQ(str(o["modo"]), "preco");

    const QJsonObject v = o["variaveis"].toObject();
    // The test expects ProcessVariables::all() to give 32 names; json() appends the three entry
    // texts mmObs, edtValidade and edtProposta after them.
    EXPECT_EQ(v.size(), 32 + 3);
    EXPECT_EQ(str(v["vCidade"]), "Florianópolis");
    EXPECT_EQ(str(v["vCriterio"]), "Menor preço");
    EXPECT_EQ(str(v["vTipoDocumento"]), "CNPJ");
    EXPECT_EQ(str(v["vCpfCnpjFormatado"]), "");
    EXPECT_EQ(str(v["vNoLote"]), "2");
    EXPECT_EQ(str(v["mmObs"]), "Entregar na sede");
    EXPECT_EQ(str(v["edtValidade"]), "15/03/2025");
    EXPECT_EQ(str(v["edtProposta"]), "20/03/2025");

    const QJsonArray lots = o["lotes"].toArray();
    ASSERT_EQ(lots.size(), 2);
    // Each row object holds every field of its table, empty ones too: 11 for a lot and 15 for an
    // item.
    EXPECT_EQ(lots[0].toObject().size(), 11);
    EXPECT_EQ(str(lots[0]["DS_LOTE"]), "Material de escritório");
    EXPECT_EQ(lots[0]["AA_LICITACAO"].toInt(), 2025);
    // Empty fields come out as JSON null, not as "".
    EXPECT_TRUE(lots[1]["MM_DESCRICAO"].isNull());
    EXPECT_TRUE(lots[1]["DT_ENTREGA"].isNull());

    const QJsonArray items = o["itens"].toArray();  // all lots, by CD_ITEM
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toObject().size(), 15);
    // Item 1 is read after item 2 but comes first, because the items are ordered by code across
    // all lots.
    EXPECT_EQ(items[0]["CD_ITEM"].toInt(), 1);
    EXPECT_EQ(str(items[0]["DS_ITEM"]), "Papel A4 \"75 g\"");
    EXPECT_TRUE(items[0]["VL_UNITARIO"].isNull());
    EXPECT_TRUE(items[0]["DS_MARCA"].isNull());
    EXPECT_EQ(str(items[1]["QT_ITEM"]), "1.500,5");  // held as the file's text
    // The total is a Decimal field, so it prints as a JSON number. The file's "3751,25", with a
    // decimal comma, reads as 3751.25.
    EXPECT_TRUE(items[1]["VL_TOTAL"].isDouble());
    EXPECT_DOUBLE_EQ(items[1]["VL_TOTAL"].toDouble(), 3751.25);
    EXPECT_DOUBLE_EQ(items[2]["VL_UNITARIO"].toDouble(), 1.99);
    EXPECT_EQ(items[2]["NO_LOTE"].toInt(), 2);
    EXPECT_EQ(items[2]["CD_LCTO"].toInt(), 9);
}

// The exchange file's edge cases as the command sees them.
TEST(Verificar, EdgeCasesOfTheFormat)
{
    // A lot line numbered 4 whose last field is 0. Most cases use it to give their items a lot.
    const std::string lot = "H|M|2025|1|4|Lote||0|";
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const QJsonObject&)> check;
    };
    const Case cases[] = {
        {"line without bars is an item with empty fields",
         crlf({lot, "", "sem barras", "A|1|x|1|||||||"}),
         [](const QJsonObject& o) {
             const QJsonArray items = o["itens"].toArray();
             ASSERT_EQ(items.size(), 3);
             for (int i : {0, 1}) {  // empty codes first, in reading order
                 EXPECT_TRUE(items[i]["CD_ITEM"].isNull());
                 EXPECT_TRUE(items[i]["DS_ITEM"].isNull());
                 EXPECT_EQ(items[i]["NO_LOTE"].toInt(), 4);
             }
         }},
        {"lower-case kinds are items", crlf({lot, "h|1|um|", "c|2|dois|"}),
         [](const QJsonObject& o) {
             EXPECT_EQ(o["lotes"].toArray().size(), 1);
             EXPECT_EQ(str(o["itens"].toArray().at(1)["DS_ITEM"]), "dois");
             EXPECT_EQ(str(o["variaveis"]["vCdFornecedor"]), "");
         }},
        {"byte-order mark makes the first line an item",
         "\xEF\xBB\xBF" + crlf({"C|00000001|Nome|12345678000195|", lot}),
         [](const QJsonObject& o) {
             EXPECT_EQ(str(o["variaveis"]["vNmFornecedor"]), "");
             EXPECT_EQ(o["itens"].toArray().size(), 1);
         }},
        {"items before the first lot belong to no lot", crlf({"A|1|antes|1|||||||", lot}),
         [](const QJsonObject& o) { EXPECT_TRUE(o["itens"].toArray().at(0)["NO_LOTE"].isNull()); }},
        {"second participant line replaces the first",
         crlf({participantLine, lot, "C|00000007|Outro|cpf52998224725|"}),
         [](const QJsonObject& o) {
             const QJsonObject v = o["variaveis"].toObject();
             EXPECT_EQ(str(v["vNmFornecedor"]), "Outro");
             EXPECT_EQ(str(v["vTipoDocumento"]), "CPF");
             EXPECT_EQ(str(v["vCpfCnpjFormatado"]), "529.982.247-25");
             EXPECT_EQ(str(v["vCidade"]), "");
             EXPECT_EQ(str(v["mmObs"]), "");
             EXPECT_EQ(str(v["edtValidade"]), "");
         }},
        {"short lines give empty fields", crlf({"H|M|2025|1|5|", "H|M|2025"}),
         [](const QJsonObject& o) {
             const QJsonArray lots = o["lotes"].toArray();
             ASSERT_EQ(lots.size(), 2);
             EXPECT_EQ(lots[0]["NO_LOTE"].toInt(), 5);
             EXPECT_TRUE(lots[0]["DS_LOTE"].isNull());
             EXPECT_EQ(str(lots[1]["TP_MODALIDADE"]), "M");
             EXPECT_TRUE(lots[1]["AA_LICITACAO"].isNull());  // "2025" lacks its closing bar
         }},
        {"first lot without number is only refused when it is the first", crlf({"H|M|2025|1|4|L||0|", "H|M|2025|1||L||0|"}),
         [](const QJsonObject& o) { EXPECT_TRUE(o["lotes"].toArray().at(1)["NO_LOTE"].isNull()); }},
        {"LF ends, lone CR dropped, Ctrl-Z ends the data", lot + "\nA|1|a\rb|1|||||||\nA|2|c|\x1A" "A|3|d|\r\n",
         [](const QJsonObject& o) {
             const QJsonArray items = o["itens"].toArray();
             ASSERT_EQ(items.size(), 2);
             EXPECT_EQ(str(items[0]["DS_ITEM"]), "ab");
             EXPECT_EQ(str(items[1]["DS_ITEM"]), "c");
         }},
        {"discount mode from the last lot line", crlf({"H|M|2025|1|1|L||0|", "H|M|2025|1|2|L||1|"}),
         [](const QJsonObject& o) { EXPECT_EQ(str(o["modo"]), "desconto"); }},
        {"control characters are escaped", crlf({"H|M|2025|1|1|L\tT\x01||0|"}),
         [](const QJsonObject& o) { EXPECT_EQ(str(o["lotes"].toArray().at(0)["DS_LOTE"]), "L\tT\x01"); }},
    };
    // SCOPED_TRACE labels any failure with the case name, and each case writes into its own new
    // TempDir.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("p.TXT"), c.file));
        const ProgramRun r = run({"verificar", "--json", dir.file("p.TXT").string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        c.check(parse(r.out));
    }
}

TEST(Verificar, InvalidFiles)
{
    // Every load failure's first stderr line starts with this text, followed by the loader's
    // reason.
    const std::string prefix = "O formato do arquivo informado é inválido. Erro: ";
    struct Case {
        const char* name;
        std::string file;
        std::string firstLine;
    };
    const Case cases[] = {
        {"only item lines", crlf({"A|1|a|1|||||||"}), prefix + "O arquivo não tem nenhuma linha de lote (H)."},
        {"first lot without number", crlf({"H|M|2025|1||L||0|"}), prefix + "O primeiro lote do arquivo não tem número."},
        {"year with a letter", crlf({"H|M|20A5|1|1|L||0|"}), prefix + "\"20A5\" não é um número inteiro válido"},
        {"value in the CP1252 text named in UTF-8", crlf({"H|M|2025|1|1|L||0|", "A|1|a|1|1,5\xAA||||||"}),
         prefix + "\"1,5ª\" não é um número decimal válido"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("p.TXT"), c.file));
        const ProgramRun r = run({"verificar", "--json", dir.file("p.TXT").string()});
        EXPECT_EQ(r.exit, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // Only the first stderr line is compared, because printLoadFailure may add a second line
        // naming the file line.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << c.name;
    }
    TempDir dir;
    // A file that cannot be opened fails like an invalid one: exit 1 and the same prefix.
    const ProgramRun missing = run({"verificar", dir.file("nao_existe.TXT").string()});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_EQ(missing.err.rfind(prefix + "Não foi possível abrir o arquivo", 0), 0u) << missing.err;
    // Any argument count other than one path is a usage error, exit 2.
    EXPECT_EQ(run({"verificar"}).exit, 2);
    EXPECT_EQ(run({"verificar", "a", "b"}).exit, 2);
}

// What saving writes for the loaded file, made in this process.
std::string savedBytes(const std::string& file)
{
    // Loads the text in this process and writes it through writeProposal into a string. It passes
    // the validity, deadline and observations that loading returned, as writeAsSaved does, so the
    // result is the exact bytes regravar must produce.
    ofx::proposal::Proposal proposal;
    ofx::proposal::ProcessVariables vars;
    std::istringstream in(file);
    const ofx::proposal::LoadResult loaded = ofx::proposal::loadProposal(in, proposal, vars);
    EXPECT_TRUE(loaded.ok) << loaded.message;
    std::ostringstream out;
    ofx::proposal::StreamSink sink(out);
    const auto written = ofx::proposal::writeProposal(sink, proposal, vars,
                                                      {loaded.validityText, loaded.deadlineText, loaded.observations});
    EXPECT_TRUE(written.ok) << written.error;
    return out.str();
}

TEST(Regravar, WritesAsSavingWrites)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("p.TXT"), typicalFile));
    const ProgramRun r = run({"regravar", dir.file("p.TXT").string(), dir.file("saida.TXT").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string written = readFile(dir.file("saida.TXT"));
    EXPECT_EQ(written, savedBytes(typicalFile));
    // Saving writes the participant line first.
    EXPECT_EQ(written.substr(0, 11), "C|00000000|");
    // The rewritten file rewrites to itself.
    const ProgramRun again = run({"regravar", dir.file("saida.TXT").string(), dir.file("saida2.TXT").string()});
    ASSERT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(readFile(dir.file("saida2.TXT")), written);
}

// regravar saves as the window does: an output that is a link gets the file it points to replaced.
TEST(Regravar, WritesThroughALink)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, and MinGW's std::filesystem makes none";
#else
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("p.TXT"), typicalFile));
    fs::create_directory(dir.file("real"));
    ASSERT_TRUE(writeFile(dir.file("real/saida.TXT"), "anterior"));
    // A relative link target is resolved from the link's own directory, so the link points at
    // dir/real/saida.TXT.
    fs::create_symlink("real/saida.TXT", dir.file("saida.TXT"));
    const ProgramRun r = run({"regravar", dir.file("p.TXT").string(), dir.file("saida.TXT").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    // After saving, the output path must still be a link, and the file it points to holds the new
    // content.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("saida.TXT"))));
    EXPECT_EQ(readFile(dir.file("real/saida.TXT")), savedBytes(typicalFile));
#endif
}

TEST(Regravar, FailuresLeaveTheOutputAlone)
{
    TempDir dir;
    // A file with only item lines fails to load, so no output file may appear.
    ASSERT_TRUE(writeFile(dir.file("invalido.TXT"), crlf({"A|1|a|1|||||||"})));
    const ProgramRun invalid = run({"regravar", dir.file("invalido.TXT").string(), dir.file("saida.TXT").string()});
    EXPECT_EQ(invalid.exit, 1);
    EXPECT_EQ(invalid.err.rfind("O formato do arquivo informado é inválido. Erro: ", 0), 0u) << invalid.err;
    EXPECT_FALSE(fs::exists(dir.file("saida.TXT")));

    // The quantity "doze" loads as text, but saving refuses it. The existing "anterior" output
    // must stay unchanged, and stderr carries only the save error, with no load prefix.
    ASSERT_TRUE(writeFile(dir.file("letras.TXT"), crlf({"H|M|2025|1|3|L||0|", "A|12|a|doze|||||||"})));
    ASSERT_TRUE(writeFile(dir.file("saida.TXT"), "anterior"));
    const ProgramRun letters = run({"regravar", dir.file("letras.TXT").string(), dir.file("saida.TXT").string()});
    EXPECT_EQ(letters.exit, 1);
    EXPECT_EQ(letters.err, "Não é possível gravar a proposta: a quantidade \"doze\" do item 12 do lote 3 não é um número.\n");
    EXPECT_EQ(readFile(dir.file("saida.TXT")), "anterior");

    // Without the SAIDA argument, regravar reports a usage error, exit 2.
    EXPECT_EQ(run({"regravar", dir.file("letras.TXT").string()}).exit, 2);
}

}  // namespace
