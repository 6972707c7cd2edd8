// ofertix-tool exportar and importar, run as real processes on files made here: the exported CSV
// imported again writes what regravar writes; spreadsheets as Calc and others save them import
// the same values; every refusal exits 1 without creating SAIDA and names the CSV line.
#include "proposalfiles.h"
#include "testsupport.h"
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ofx::test::files;
using ofx::test::ProgramRun;
using ofx::test::readFile;
using ofx::test::TempDir;
using ofx::test::writeFile;

// Runs the executable at the path in the OFX_TOOL macro, with each element of args as one argument
// and no shell, and returns its exit code and captured output.
ProgramRun run(const std::vector<std::string>& args) { return ofx::test::runProgram(OFX_TOOL, args); }

// Joins the rows as a CSV file holds them: every row ends with CR LF, the last one included, so
// csv({"a", "b"}) gives "a\r\nb\r\n".
std::string csv(std::initializer_list<std::string_view> rows)
{
    std::string out;
    for (std::string_view r : rows) {
        out += r;
        out += "\r\n";
    }
    return out;
}

// Two lots; item 1 priced, item 2 without a price, item 3 with a discount; quantities 10, 1.500,5, 3.
std::string proposal(std::string_view flag)
{
    // Lot "1" holds items 1 and 2, and lot "2" holds item 3. The flag goes into both lot lines, so
    // one argument sets the flag of every lot. Item 1's description has a ";" and quotes, which
    // the export must quote.
    return proposalFile(
        {}, lotLine("1", flag)
                + line({"A", "1", "Caneta; azul \"fina\"", "10", "2,5000", "25,0000", "UN", "Bic", "0,0000", "0,0000", "1"})
                + line({"A", "2", "Papel A4", "1.500,5", "", "", "RESMA", "", "", "", "2"}) + lotLine("2", flag)
                + line({"A", "3", "Detergente", "3", "1,9900", "5,9700", "FR", "Ypê", "7,5000", "0,5000", "3"}));
}

}  // namespace

TEST(ToolExportarImportar, TheExportImportedAgainWritesWhatRegravarWrites)
{
    // Both flag values must round-trip; the refusal cases below use flag "1" for the discount
    // mode.
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        TempDir dir;
        const fs::path p = dir.file("p.TXT");
        ASSERT_TRUE(writeFile(p, proposal(flag)));
        ProgramRun r = run({"exportar", p.string(), dir.file("itens.csv").string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        // A successful exportar writes nothing to either stream.
        EXPECT_EQ(r.out + r.err, "");
        // The expected CSV starts with the UTF-8 byte order mark, puts ";" between fields and ends
        // lines with CR LF. The description holding ";" and quotes is quoted, with its inner
        // quotes doubled. "1.500,5" comes back as 1500,5000, with four decimals and no thousands
        // point, and item 2's empty prices stay empty fields.
        EXPECT_EQ(readFile(dir.file("itens.csv")),
                  "\xEF\xBB\xBFLote;Código;Item;Unidade;Quantidade;Marca;Valor unitário;% Desc.;Valor total\r\n"
                  "1;1;\"Caneta; azul \"\"fina\"\"\";UN;10,0000;Bic;2,5000;0,0000;25,0000\r\n"
                  "1;2;Papel A4;RESMA;1500,5000;;;;\r\n"
                  "2;3;Detergente;FR;3,0000;Ypê;1,9900;7,5000;5,9700\r\n");

        r = run({"importar", p.string(), dir.file("itens.csv").string(), dir.file("saida.TXT").string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        // The CSV holds the file's own values, so importar reports that nothing changed.
        EXPECT_EQ(r.out, "Nenhum item foi alterado.\n");
        ASSERT_EQ(run({"regravar", p.string(), dir.file("regravado.TXT").string()}).exit, 0);
        // With nothing changed, importar's output must match byte for byte what regravar writes
        // from the same proposal, in both flag modes.
        EXPECT_EQ(readFile(dir.file("saida.TXT")), readFile(dir.file("regravado.TXT")));
    }
}

// The same prices and brands as Calc set to Portuguese saves them (";", UTF-8, "R$" and thousands
// points as typed), with "," between fields and the numbers quoted, and in CP1252 with tabs.
TEST(ToolExportarImportar, SpreadsheetsAsTheySaveImportTheSameValues)
{
    TempDir dir;
    const fs::path p = dir.file("p.TXT");
    ASSERT_TRUE(writeFile(p, proposal("0")));
    // These are three spreadsheets with the same changes: item 1 gets the brand Café and the price
    // 4,75, and item 2 gets the price 1234,56, while item 3's row repeats the file's values. The
    // first has every caption, "R$", a thousands point and a closing total row with no Lote or
    // Código, which the import passes over. The second has four columns, "," as separator and
    // quoted numbers. The third is CP1252 bytes with tabs, and its captions are lowercase,
    // unaccented and in another order.
    const std::string saved[] = {
        csv({"Lote;Código;Item;Unidade;Quantidade;Marca;Valor unitário;% Desc.;Valor total",
             "1;1;Caneta;UN;10;Café;R$ 4,75;0;25", "1;2;Papel A4;RESMA;1500,5;;1.234,56;;", "2;3;Detergente;FR;3;Ypê;1,99;7,5;5,97",
             ";;Total:;;;;;;30,97"}),
        csv({"Lote,Código,Marca,Valor unitário", "1,1,Café,\"4,75\"", "1,2,,\"1234,56\""}),
        ofx::text::utf8ToCp1252(csv({"marca\tvalor unitario\tcodigo\tlote", "Café\t4,75\t1\t1", "\t1234,56\t2\t1"})),
    };
    std::vector<std::string> written;
    for (const std::string& bytes : saved) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(writeFile(dir.file("planilha.csv"), bytes));
        // Removing the previous round's output keeps a leftover saida.TXT from passing for this
        // run's result.
        fs::remove(dir.file("saida.TXT"));
        const ProgramRun r = run({"importar", p.string(), dir.file("planilha.csv").string(), dir.file("saida.TXT").string()});
        ASSERT_EQ(r.exit, 0) << r.err;
        // Only items 1 and 2 differ from the file, so every spreadsheet changes two items.
        EXPECT_EQ(r.out, "2 itens foram alterados.\n");
        written.push_back(readFile(dir.file("saida.TXT")));
    }
    const std::string& first = written.front();
    // The brand is stored as CP1252 bytes ("\xE9" for é) and padded with blanks to the
    // 40-character field: 4 characters plus 36 blanks.
    EXPECT_NE(first.find("|Caf\xE9" + std::string(36, ' ') + "|"), std::string::npos);
    // Item 1 has the unit value 4,7500 and a total recomputed as 10 x 4,75 = 47,5000, written in
    // the file's zero-padded layout.
    EXPECT_NE(first.find("|000000000004,7500|000000000047,5000|"), std::string::npos);
    EXPECT_NE(first.find("|000000001234,5600|000001852457,2800|"), std::string::npos);  // 1.500,5 x 1.234,56
    // All three spreadsheet forms must yield byte-identical proposals.
    for (const std::string& w : written)
        EXPECT_EQ(w, first);
}

TEST(ToolExportarImportar, RefusalsExitOneWithoutSaida)
{
    struct Case {
        const char* what;
        const char* flag;
        std::string csv;
        std::string err;
    };
    const std::string head = "Lote;Código;Marca;Valor unitário;% Desc.";
    const Case cases[] = {
        {"a value that is no number", "0", csv({head, "1;1;;4,75;", "1;2;;4.75;"}),
         "Linha 3 da planilha: no item 2 do lote 1, coluna \"Valor unitário\": \"4.75\" não é um valor válido. Use a "
         "vírgula para os centavos e o ponto só para os milhares, por exemplo: 1.234,56\n"},
        {"an item not found", "0", csv({head, "2;1;X;;"}),
         "Linha 2 da planilha: o item 1 do lote 2 não existe no arquivo da proposta.\n"},
        {"a brand longer than the field", "0", csv({head, "1;1;" + std::string(41, 'B') + ";;"}),
         "Linha 2 da planilha: no item 1 do lote 1, a marca \"" + std::string(41, 'B')
             + "\" tem 41 caracteres; o campo aceita no máximo 40.\n"},
        {"discount mode: another unit value", "1", csv({head, "2;3;;2,00;8"}),
         "Linha 2 da planilha: no item 3 do lote 2, o valor unitário é do órgão público no modo de desconto, e a "
         "planilha tem 2,0000 onde o arquivo tem 1,9900.\n"},
        {"no Lote caption", "0", csv({"Código;Marca", "1;X"}),
         "Linha 1 da planilha: falta a coluna \"Lote\". A primeira linha deve ter os títulos das colunas: Lote, Código "
         "e ao menos uma de Marca, Valor unitário e % Desc.\n"},
        {"no Código caption", "0", csv({"Lote;Marca", "1;X"}),
         "Linha 1 da planilha: falta a coluna \"Código\". A primeira linha deve ter os títulos das colunas: Lote, "
         "Código e ao menos uma de Marca, Valor unitário e % Desc.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(writeFile(dir.file("p.TXT"), proposal(c.flag)));
        ASSERT_TRUE(writeFile(dir.file("planilha.csv"), c.csv));
        const ProgramRun r = run({"importar", dir.file("p.TXT").string(), dir.file("planilha.csv").string(),
                                  dir.file("saida.TXT").string()});
        // A refusal exits 1, with the message on standard error and nothing on standard output.
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        // A refused import must not leave even a partial output file.
        EXPECT_FALSE(fs::exists(dir.file("saida.TXT")));
    }
}

TEST(ToolExportarImportar, FilesThatCannotBeReadOrWrittenAndBadUsage)
{
    TempDir dir;
    const std::string p = dir.file("p.TXT").string();
    ASSERT_TRUE(writeFile(p, proposal("0")));
    // The missing name holds a non-ASCII letter and a blank, so the messages must echo such names
    // intact.
    const std::string missing = dir.file("não existe").string();

    ProgramRun r = run({"importar", p, missing + ".csv", dir.file("saida.TXT").string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "Não foi possível ler a planilha \"" + missing + ".csv\".\n");
    // Exporting into a folder that does not exist names the folder, not the CSV file.
    r = run({"exportar", p, missing + "/itens.csv"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "Não foi possível gravar na pasta \"" + missing + "\": a pasta não existe.\n");
    r = run({"exportar", missing + ".TXT", dir.file("itens.csv").string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("Não foi possível abrir o arquivo"), std::string::npos) << r.err;
    // None of the failed runs may create its output file.
    EXPECT_FALSE(fs::exists(dir.file("saida.TXT")));
    EXPECT_FALSE(fs::exists(dir.file("itens.csv")));

    // One argument short prints exportar's usage line.
    EXPECT_EQ(run({"exportar", p}).err, "Uso: ofertix-tool exportar ARQUIVO SAIDA.csv\n");
    // A missing SAIDA is bad usage and exits 2, unlike the exit 1 for files that cannot be read.
    EXPECT_EQ(run({"importar", p, p}).exit, 2);
    EXPECT_EQ(run({"importar", p, p}).err, "Uso: ofertix-tool importar ARQUIVO PLANILHA.csv SAIDA\n");
}

// A file name reaches the tool as written, quotes, blanks, backslashes and letters outside any
// 8-bit code page included, and comes back in its message.
TEST(ToolExportarImportar, FileNamesReachTheToolAndItsMessagesAsWritten)
{
    TempDir dir;
    const std::string p = dir.file("p.TXT").string();
    ASSERT_TRUE(writeFile(p, proposal("0")));
    // Each name goes to runProgram as one argument. Quotes, backslashes before quotes, a trailing
    // backslash, an empty name and a tab are the forms that command-line quoting could split or
    // alter. No such file exists, so the tool fails to read it and echoes the name.
    for (const std::string name : {R"(a "b" c)", R"(barras\\"e \"aspas\")", R"(fim com barra\)", "", "ação Ω ✓\tfim"}) {
        SCOPED_TRACE(name);
        const ProgramRun r = run({"importar", p, name, dir.file("saida.TXT").string()});
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err, "Não foi possível ler a planilha \"" + name + "\".\n");
    }
}
