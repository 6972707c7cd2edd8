// Items to and from a spreadsheet: the exported CSV byte for byte, the CSV reader, and the import
// of brands and prices as a spreadsheet saves them, with its refusals leaving the items as
// they were.
#include "proposal/spreadsheet.h"

#include "proposal/openproposal.h"
#include "proposalfiles.h"
#include "proposalfixture.h"
#include "testsupport.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ofx;
using proposal::PricingMode;
using test::files::line;
using test::files::lotLine;
namespace fs = std::filesystem;

// Every test here builds its proposal through this, passing an empty first argument to the file
// helper so the tests control only the item body.
std::string file(const std::string& body) { return test::files::proposalFile({}, body); }

// code, description, quantity, unit value, total, brand, discount (UTF-8; the file is CP1252).
std::string item(std::string_view code, std::string_view quantity, std::string_view unitValue, std::string_view total,
                 std::string_view brand = "", std::string_view discount = "")
{
    // Eleven fields per item line: the description comes from the code ("3" gives "Item 3"), the
    // unit is always "UN", the field after the discount is always "0,0000" and the code is
    // repeated in the last field.
    return line({"A", code, "Item " + std::string(code), quantity, unitValue, total, "UN", brand, discount, "0,0000",
                 code});
}

// Lot 1: item 1 priced (its brand with the file's fill blanks), item 2 twice, unpriced; lot 2:
// item 3 priced. Every quantity is 10.
std::string body(std::string_view flag = "0")
{
    // Both lot lines get the same flag; the tests pass "1" when they import in discount mode and
    // "0" otherwise. Item 1 reads back as "1/1 Bic | 2,5 | 0 | 25": its total, 10 × 2,5, and the
    // blanks after "Bic" are trimmed away by items().
    return lotLine("1", flag) + item("1", "10", "2,5000", "25,0000", "Bic   ", "0,0000") + item("2", "10", "", "")
           + item("2", "10", "", "") + lotLine("2", flag) + item("3", "10", "1,0000", "10,0000", "Acme");
}

// An absent value prints as "-", so an item with no unit value is told apart from one priced at 0.
// Present values use "," for decimals with no trailing zeros, as in 2,5 or 12345,6.
std::string number(const std::optional<double>& v) { return v ? num::shortestDecimal(*v) : "-"; }

// Every item, by lot and code: "lot/code brand | unit value | discount | total".
std::vector<std::string> items(test::Proposal& p)
{
    using proposal::ItemField;
    // Holds one line per item, in the order of the indexes itemsOrderedBy returns, which sort by
    // lot and then by code.
    std::vector<std::string> out;
    // itemsOrderedBy yields indexes into p.data.items, not items, so each one is looked up on the
    // next line.
    for (const std::size_t i : p.data.itemsOrderedBy({ItemField::NO_LOTE, ItemField::CD_ITEM})) {
        const proposal::Item& item = p.data.items[i];
        // lotOf may have no lot for an item, and then the lot part before "/" is empty.
        const auto lot = p.data.lotOf(item);
        // The brand is trimmed and turned from CP1252 into UTF-8, so the file's fill blanks never
        // show. An item with no brand gives two blanks in a row, as in "1/2  | - | - | -".
        out.push_back((lot ? std::to_string(*lot) : "") + "/" + (item.code ? std::to_string(*item.code) : "") + " "
                      + text::cp1252ToUtf8(text::trimmed(item.brand.full())) + " | " + number(item.unitValue) + " | "
                      + number(item.discount) + " | " + number(item.total));
    }
    return out;
}

// Each row gets CR LF after it, the last one too, as a spreadsheet saves it. For example {"a",
// "b"} gives "a\r\nb\r\n".
std::string csv(std::initializer_list<std::string_view> rows)
{
    std::string out;
    for (std::string_view r : rows) {
        out += r;
        out += "\r\n";
    }
    return out;
}

}  // namespace

// Lots in the file's order (a repeated lot line's items once, under the first), items by code
// with no code first, texts without fill blanks and quoted where they hold ";" or quotes, numbers
// with four decimals, a quantity that is no number as it stands, empty cells for values the file
// does not have, blank item lines left out, a blank in front of texts a spreadsheet would run as
// formulas. What the supplier typed is exported.
TEST(Spreadsheet, ExportHoldsEveryItemInLotOrderThenByCode)
{
    // The file below holds an item line with every field blank, an item with no code, and a second
    // line for lot 2 that carries item 6.
    test::Proposal p;
    const std::string b =
        lotLine("2") + line({"A", "5", "Detergente; neutro", "3", "1,99", "5,97", "FR", "Ypê   ", "0,5", "0", "5"})
        + line({"A", "4", "Papel \"75 g\"", "1.500,5", "", "", "RESMA", "", "", "", "4"}) + lotLine("1")
        + line({"A", "1", "Caneta", "1,5 kg", "2,5", "3,75", "UN", "Bic", "", "", "1"})
        + line({"A", "", "", "", "", "", "", "", "", "", ""}) + line({"A", "", "Sem código", "2", "", "", "UN"})
        + lotLine("2") + line({"A", "6", "=WEBSERVICE(\"http://x\")", "1", "2", "2", "+UN", "-Sabão", "", "", "6"});
    ASSERT_TRUE(p.load(file(b)).ok);
    // The brand is set after loading, so the export must read the items in memory. Row 2;4 carries
    // "Nova" though its file line has no brand.
    p.item(2, 4).brand = proposal::FilledText::of("Nova");

    // The export starts with the UTF-8 BOM and ends each row with CR LF.
    const std::string exported = proposal::exportItemsCsv(p.data);
    // In row 2;5 the description holds ";" and is quoted, "Ypê   " loses its blanks, and 1,99 and
    // 0,5 get four decimals. In row 2;6 "=", "+" and "-" each get a leading blank. Row 2;4 doubles
    // the quotes of its description. The item with no code comes before code 1 in lot 1.
    EXPECT_EQ(exported, "\xEF\xBB\xBF"
                        "Lote;Código;Item;Unidade;Quantidade;Marca;Valor unitário;% Desc.;Valor total\r\n"
                        "2;4;\"Papel \"\"75 g\"\"\";RESMA;1500,5000;Nova;;;\r\n"
                        "2;5;\"Detergente; neutro\";FR;3,0000;Ypê;1,9900;0,5000;5,9700\r\n"
                        "2;6;\" =WEBSERVICE(\"\"http://x\"\")\"; +UN;1,0000; -Sabão;2,0000;;2,0000\r\n"
                        "1;;Sem código;UN;2,0000;;;;\r\n"
                        "1;1;Caneta;UN;1,5 kg;Bic;2,5000;;3,7500\r\n");
}

TEST(Spreadsheet, ReadsCsvAsSpreadsheetsSaveIt)
{
    using Rows = std::vector<std::vector<std::string>>;
    // The expected result of one reading: the separator found, each row's cells, and the line of
    // the file where each row starts.
    struct Case {
        const char* what;
        std::string bytes;
        char separator;
        Rows rows;
        std::vector<long> lines;
    };
    const Case cases[] = {
        {"semicolons, BOM, CR LF", "\xEF\xBB\xBF" "a;b\r\n1;2\r\n", ';', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"commas, quoted cells with commas and doubled quotes, LF, no final line break",
         "a,b,c\n\"4,75\",\"diz \"\"oi\"\"\",x", ',', {{"a", "b", "c"}, {"4,75", "diz \"oi\"", "x"}}, {1, 2}},
        {"tabs; the first row decides, later rows may hold other separators", "a\tb\tc;d\n1;2\t3\t4\n", '\t',
         {{"a", "b", "c;d"}, {"1;2", "3", "4"}}, {1, 2}},
        {"a line break inside quotes counts for the lines after it", "a;b\r\n\"x\r\ny\";1\r\n\r\n2;3\r\n", ';',
         {{"a", "b"}, {"x\r\ny", "1"}, {""}, {"2", "3"}}, {1, 2, 4, 5}},
        {"CP1252 bytes (no valid UTF-8) become UTF-8", "C\xF3" "digo;Marca\r\n1;Caf\xE9\r\n", ';',
         {{"Código", "Marca"}, {"1", "Café"}}, {1, 2}},
        {"empty cells kept", ";;\r\n", ';', {{"", "", ""}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // readCsv hands back the separator, the rows with their cells and starting lines, and ok,
        // error and errorLine for a failure.
        const proposal::CsvText read = proposal::readCsv(c.bytes);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.separator, c.separator);
        Rows rows;
        std::vector<long> lines;
        for (const auto& r : read.rows) {
            rows.push_back(r.cells);
            lines.push_back(r.line);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(lines, c.lines);
    }

    const proposal::CsvText unclosed = proposal::readCsv("a;b\r\n1;2\r\n\"3;4\r\n5;6\r\n");
    EXPECT_FALSE(unclosed.ok);
    EXPECT_EQ(unclosed.errorLine, 3);
    EXPECT_EQ(unclosed.error, "Linha 3 da planilha: um campo começa com aspas que não se fecham até o fim do arquivo.");
}

TEST(Spreadsheet, CaptionsCompareWithoutCaseAndAccents)
{
    // Each of the four spellings folds to the same text, the one given as escaped bytes included.
    for (std::string_view caption : {"Valor unitário", "VALOR UNITÁRIO", " valor unitario ", "Valor unita\xCC\x81rio"})
        EXPECT_EQ(proposal::foldedCaption(caption), "valor unitario") << caption;
    EXPECT_EQ(proposal::foldedCaption("CÓDIGO"), proposal::foldedCaption("codigo"));
    // Folding keeps "% Desc." apart from "Desc.".
    EXPECT_NE(proposal::foldedCaption("% Desc."), proposal::foldedCaption("Desc."));
}

// Each case: a CSV and the items after it (lot/code brand | unit value | discount | total).
TEST(Spreadsheet, ImportSetsBrandsAndPricesByLotAndCode)
{
    // The body as loaded. Item 1 shows discount 0 because its line has "0,0000", and item 3 shows
    // "-" because its line has none. Both lines of item 2 are unpriced.
    const std::vector<std::string> untouched = {"1/1 Bic | 2,5 | 0 | 25", "1/2  | - | - | -", "1/2  | - | - | -",
                                                "2/3 Acme | 1 | - | 10"};
    // What Calc (set to Portuguese) saves, and the same values with "," between fields.
    const std::vector<std::string> priced = {"1/1 Bic | 4,75 | 0 | 47,5", "1/2 Faber | 1234,56 | - | 12345,6",
                                             "1/2  | - | - | -", "2/3 Acme | 1234,56 | - | 12345,6"};
    // changed counts the items whose values were set, and rounded counts the values cut to the
    // column's decimals.
    struct Case {
        const char* what;
        std::string csv;
        PricingMode mode;
        std::vector<std::string> items;
        int changed;
        int rounded = 0;
    };
    // Setting only a brand on an unpriced item leaves it with unit value 0 and total 0 (the CP1252
    // and repeated-code cases). In the rounding case 4,583350 becomes 4,5834 and the total 45,834.
    // 1,00004 becomes 1,0000, which equals item 3's value: rounded is 2 but changed is 1. In
    // discount mode 7,123456789 becomes 7,1234568 and a discount of 100 is taken.
    const Case cases[] = {
        {"Calc in Portuguese: \";\", numbers with R$ and thousands points",
         csv({"Lote;Código;Item;Marca;Valor unitário;Valor total", "1;1;Item 1;Bic;R$ 4,75;47,5",
              "1;2;Item 2;Faber;1.234,56;", "1;2;Item 2;;;", "2;3;Item 3;;1234,56;"}),
         PricingMode::Price, priced, 3},
        {"\",\" between fields, numbers quoted",
         csv({"Lote,Código,Marca,Valor unitário", "1,1,Bic,\"4,75\"", "1,2,Faber,\"1.234,56\"", "2,3,,\"1234,56\""}),
         PricingMode::Price, priced, 3},
        {"tabs; captions in another case, without accents, in another order; other columns ignored",
         csv({"VALOR UNITARIO\tobservação\tcodigo\tmarca\tLOTE", "4,75\tqualquer coisa\t1\tBic\t1"}),
         PricingMode::Price, {"1/1 Bic | 4,75 | 0 | 47,5", untouched[1], untouched[2], untouched[3]}, 1},
        {"CP1252 bytes", text::utf8ToCp1252(csv({"Lote;Código;Marca", "1;2;Café Pelé"})), PricingMode::Price,
         {untouched[0], "1/2 Café Pelé | 0 | - | 0", untouched[2], untouched[3]}, 1},
        {"repeated codes take the rows in file order",
         csv({"Lote;Código;Marca", "1;2;Primeira", "1;2;Segunda"}), PricingMode::Price,
         {untouched[0], "1/2 Primeira | 0 | - | 0", "1/2 Segunda | 0 | - | 0", untouched[3]}, 2},
        {"empty cells, blank rows and a sum row change nothing; equal values neither",
         csv({"Lote;Código;Marca;Valor unitário;Valor total", "1;2;;;", "", ";;;;82,5", "1;1; Bic ;2,5;",
              "2;3;Acme;R$ 1,00;"}),
         PricingMode::Price, untouched, 0},
        {"more decimals than the column takes: rounded half away from zero",
         csv({"Lote;Código;Valor unitário", "1;1;4,583350", "2;3;1,00004"}), PricingMode::Price,
         {"1/1 Bic | 4,5834 | 0 | 45,834", untouched[1], untouched[2], untouched[3]}, 1, 2},
        {"discount mode: the discount with seven decimals, the unit value as the file has it",
         csv({"Lote;Código;Marca;Valor unitário;% Desc.", "1;1;Bic;2,5000;7,123456789", "2;3;;1,0000;100"}),
         PricingMode::Discount, {"1/1 Bic | 2,5 | 7,1234568 | 25", untouched[1], untouched[2], "2/3 Acme | 1 | 100 | 10"},
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Proposal p;
        // Flag "1" makes the loaded file one in discount mode, matching the mode the case imports
        // in.
        ASSERT_TRUE(p.load(file(body(c.mode == PricingMode::Discount ? "1" : "0"))).ok);
        // The import works on p.data in place and reports its counts and message.
        const proposal::SpreadsheetImport r = proposal::importPricesCsv(c.csv, p.data, c.mode);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(items(p), c.items);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.rounded, c.rounded);
    }
}

TEST(Spreadsheet, ImportSaysWhatChanged)
{
    struct Case {
        std::string csv;
        std::string message;
    };
    // One unchanged brand gives the "no item" message and one new brand the singular one. In the
    // third case 2,12345 rounds to 2,1235 and 2,00001 to 2,0000. Both differ from the file's 2,5
    // and 1, so two items change and two values are rounded.
    const Case cases[] = {
        {csv({"Lote;Código;Marca", "1;1;Bic"}), "Nenhum item foi alterado."},
        {csv({"Lote;Código;Marca", "1;1;Pilot"}), "1 item foi alterado."},
        {csv({"Lote;Código;Valor unitário", "1;1;2,12345", "2;3;2,00001"}),
         "2 itens foram alterados. 2 valores tinham mais casas decimais do que a coluna aceita e foram arredondados."},
    };
    for (const Case& c : cases) {
        test::Proposal p;
        ASSERT_TRUE(p.load(file(body())).ok);
        // A fresh proposal per case, so one case's import cannot change the next one's starting
        // items.
        EXPECT_EQ(proposal::importPricesCsv(c.csv, p.data, PricingMode::Price).message, c.message);
    }
}

// Each refusal names the CSV line, and nothing of the CSV is set, not even its rows before the one
// refused.
TEST(Spreadsheet, ImportRefusesAndChangesNothing)
{
    struct Case {
        const char* what;
        std::string csv;
        PricingMode mode;
        long line;
        std::string message;
    };
    // The header holds all three importable columns, so any row may set a brand, a unit value or a
    // discount.
    const std::string head = "Lote;Código;Marca;Valor unitário;% Desc.";
    // Coming before the refused row, this valid row shows the import sets nothing unless every row
    // passes.
    const std::string priced = "1;1;Nova;9,99;";  // a valid row before the refused one
    const Case cases[] = {
        {"a value that is no number", csv({head, priced, "1;2;;12.50;"}), PricingMode::Price, 3,
         "Linha 3 da planilha: no item 2 do lote 1, coluna \"Valor unitário\": \"12.50\" não é um valor válido. Use "
         "a vírgula para os centavos e o ponto só para os milhares, por exemplo: 1.234,56"},
        {"an item the lot does not have", csv({head, priced, "1;3;X;;"}), PricingMode::Price, 3,
         "Linha 3 da planilha: o item 3 do lote 1 não existe no arquivo da proposta."},
        {"a lot the file does not have", csv({head, "7;1;X;;"}), PricingMode::Price, 2,
         "Linha 2 da planilha: o lote 7 não existe no arquivo da proposta."},
        {"a row without its lot", csv({head, priced, ";1;X;;"}), PricingMode::Price, 3,
         "Linha 3 da planilha: falta o número do lote."},
        {"a code that is no number", csv({head, "1;um;X;;"}), PricingMode::Price, 2,
         "Linha 2 da planilha: o código do item \"um\" não é um número."},
        {"one row more than the items of a repeated code", csv({head, "1;2;A;;", "1;2;B;;", "1;2;C;;"}),
         PricingMode::Price, 4,
         "Linha 4 da planilha: a planilha tem mais linhas do item 2 do lote 1 do que o arquivo da proposta, que tem 2 "
         "itens com esse código."},
        {"a brand longer than the field", csv({head, priced, "2;3;" + std::string(41, 'M') + ";;"}),
         PricingMode::Price, 3,
         "Linha 3 da planilha: no item 3 do lote 2, a marca \"" + std::string(41, 'M')
             + "\" tem 41 caracteres; o campo aceita no máximo 40."},
        {"a brand with a character the file cannot hold", csv({head, "1;1;Marca ☃;;"}), PricingMode::Price, 2,
         "Linha 2 da planilha: no item 1 do lote 1, a marca \"Marca ☃\" tem caracteres que o arquivo da proposta não "
         "aceita."},
        {"price mode: a discount other than the file's", csv({head, priced, "2;3;;;5"}), PricingMode::Price, 3,
         "Linha 3 da planilha: no item 3 do lote 2, a coluna \"% Desc.\" não é preenchida no modo de preço, e a "
         "planilha tem 5,0000 onde o arquivo tem 0,0000."},
        {"discount mode: a unit value other than the file's", csv({head, "1;1;;3,00;1"}), PricingMode::Discount, 2,
         "Linha 2 da planilha: no item 1 do lote 1, o valor unitário é do órgão público no modo de desconto, e a "
         "planilha tem 3,0000 onde o arquivo tem 2,5000."},
        {"a negative value", csv({head, priced, "1;2;;-4,75;"}), PricingMode::Price, 3,
         "Linha 3 da planilha: no item 2 do lote 1, coluna \"Valor unitário\": \"-4,75\" é negativo; o arquivo da "
         "proposta não aceita valores negativos."},
        {"more than 12 integer digits", csv({head, "1;1;;1234567890123;"}), PricingMode::Price, 2,
         "Linha 2 da planilha: no item 1 do lote 1, coluna \"Valor unitário\": \"1234567890123\" tem mais de 12 dígitos "
         "na parte inteira; o arquivo da proposta não o aceita."},
        {"a discount above 100", csv({head, "1;1;;;100,00001"}), PricingMode::Discount, 2,
         "Linha 2 da planilha: no item 1 do lote 1, coluna \"% Desc.\": o percentual de desconto 100,00001 passa de "
         "100%. Informe um desconto de 0 a 100."},
        {"no Lote caption", csv({"Código;Marca", "1;X"}), PricingMode::Price, 1,
         "Linha 1 da planilha: falta a coluna \"Lote\". A primeira linha deve ter os títulos das colunas: Lote, Código "
         "e ao menos uma de Marca, Valor unitário e % Desc."},
        {"no Código caption", csv({"Lote;Marca", "1;X"}), PricingMode::Price, 1,
         "Linha 1 da planilha: falta a coluna \"Código\". A primeira linha deve ter os títulos das colunas: Lote, "
         "Código e ao menos uma de Marca, Valor unitário e % Desc."},
        {"no column to import", csv({"Lote;Código;Item", "1;1;X"}), PricingMode::Price, 1,
         "Linha 1 da planilha: não há coluna de Marca, Valor unitário ou % Desc. A primeira linha deve ter os títulos "
         "das colunas: Lote, Código e ao menos uma de Marca, Valor unitário e % Desc."},
        {"a caption twice", csv({"Lote;Código;Marca;MARCA", "1;1;X;Y"}), PricingMode::Price, 1,
         "Linha 1 da planilha: a coluna \"Marca\" aparece mais de uma vez."},
        {"an empty file", "", PricingMode::Price, 0, "A planilha está vazia."},
        {"UTF-16 (Excel's \"Unicode text\")", std::string("\xFF\xFEL\0o\0t\0e\0", 10), PricingMode::Price, 0,
         "A planilha foi salva em UTF-16. Salve-a como CSV em UTF-8 (ou no conjunto de caracteres do Windows, Europa "
         "Ocidental)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Proposal p;
        ASSERT_TRUE(p.load(file(body(c.mode == PricingMode::Discount ? "1" : "0"))).ok);
        // Taken before the import, so the check at the end covers every item, the valid earlier
        // rows included.
        const std::vector<std::string> before = items(p);
        const proposal::SpreadsheetImport r = proposal::importPricesCsv(c.csv, p.data, c.mode);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.csvLine, c.line);
        EXPECT_EQ(r.message, c.message);
        // Nothing counts as changed on a refusal, even when rows before the refused one were
        // valid.
        EXPECT_EQ(r.changed, 0);
        EXPECT_EQ(items(p), before);
    }
}

// A total that cannot be recomputed (a quantity that is no number) or that the file cannot hold
// (more than 12 integer digits) is found while the values are set: the rows already changed are
// put back.
TEST(Spreadsheet, ImportPutsBackWhatItSetWhenATotalFails)
{
    struct Case {
        std::string quantity;
        std::string message;
    };
    const Case cases[] = {
        {"1,5 kg", "Linha 3 da planilha: no item 2 do lote 1, o total não pode ser calculado: \"1,5 kg\" não é um "
                   "número decimal válido."},
        {"1000", "Linha 3 da planilha: no item 2 do lote 1, o total não pode ser calculado: O valor 400000000000000 tem "
                 "mais de 12 dígitos na parte inteira e não pode ser gravado no arquivo."},
    };
    for (const Case& c : cases) {
        test::Proposal p;
        ASSERT_TRUE(
            p.load(file(lotLine("1") + item("1", "10", "2,5000", "25,0000", "Bic") + item("2", c.quantity, "", ""))).ok);
        const std::vector<std::string> before = items(p);
        // Row 2 passes and is set before row 3 fails, so this case is where the put-back is seen.
        const proposal::SpreadsheetImport r = proposal::importPricesCsv(
            csv({"Lote;Código;Marca;Valor unitário", "1;1;Nova;3", "1;2;X;400.000.000.000"}), p.data, PricingMode::Price);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.csvLine, 3);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(items(p), before);
    }
}

// What was exported comes back as the same file, in either mode.
TEST(Spreadsheet, ExportThenImportChangesNothing)
{
    // "0" loads a file in price mode and "1" one in discount mode; the import uses the mode the
    // load reports.
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        test::Proposal p;
        // Brands a CSV could not bring in anew (a tab inside, a no-break space at the end) come
        // back as they are; so do one that starts as a formula and a negative item code.
        const proposal::LoadResult loaded =
            p.load(file(body(flag) + item("4", "1.500,5", "0,3333", "500,1667", "Ypê\tAzul", "12,5")
                        + item("5", "1", "1", "1", "Ypê\xC2\xA0") + item("-6", "1", "1", "1", "=Negativo")));
        ASSERT_TRUE(loaded.ok);
        const std::string written = p.write();
        const proposal::SpreadsheetImport r =
            proposal::importPricesCsv(proposal::exportItemsCsv(p.data), p.data, loaded.pricingMode);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.changed, 0);
        // Both writes are compared as whole files, so even the brands' blanks and tab must come
        // back byte for byte.
        EXPECT_EQ(p.write(), written);
    }
}

// The window's side: the export goes to a file written whole or not at all; the import changes
// the open proposal and shows the current lot again, its totals recomputed.
TEST(Spreadsheet, OpenProposalExportsAndImports)
{
    test::TempDir dir;
    const fs::path path = dir.file("p.TXT");
    // The proposal file goes to disk, because OpenProposal loads it from a path.
    test::writeFile(path, file(body()));
    proposal::OpenProposal open;
    proposal::ProcessVariables vars;
    ASSERT_TRUE(open.load(path, vars).ok);
    // After this, lot 2 is the lot shown, which the checks at the end depend on.
    open.move(proposal::OpenProposal::Move::Next);
    ASSERT_FALSE(open.showLot());
    std::vector<proposal::OpenProposal::Change> told;
    // Records every change OpenProposal reports from here on. The unchanged import below must
    // report none.
    open.addListener([&](proposal::OpenProposal::Change change, int) { told.push_back(change); });

    const proposal::SpreadsheetExport exported = open.exportItems(dir.file("itens.csv"));
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.message, "Os itens foram exportados para \"" + dir.file("itens.csv").string() + "\".");
    EXPECT_EQ(test::readFile(dir.file("itens.csv")), proposal::exportItemsCsv(open.data()));
    // Exporting into a folder that does not exist fails, and its message says so.
    const proposal::SpreadsheetExport nowhere = open.exportItems(dir.file("não existe") / "itens.csv");
    EXPECT_FALSE(nowhere.ok);
    EXPECT_NE(nowhere.message.find("a pasta não existe."), std::string::npos) << nowhere.message;
    // Neither export marks the proposal as changed.
    EXPECT_FALSE(open.changed());

    // Item 3 of lot 2 already has unit value 1, so this import changes nothing and raises no
    // notice.
    const proposal::SpreadsheetImport same = open.importPrices(csv({"Lote;Código;Valor unitário", "2;3;1"}));
    ASSERT_TRUE(same.ok) << same.message;
    EXPECT_EQ(same.changed, 0);
    EXPECT_FALSE(open.changed());
    EXPECT_TRUE(told.empty());

    // Lot 2's item 3 gets 2, with total 10 × 2 = 20, and lot 1's item 1 gets 3, with total 30.
    const proposal::SpreadsheetImport r = open.importPrices(csv({"Lote;Código;Valor unitário", "2;3;2", "1;1;3"}));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(r.items.size(), 2u);
    EXPECT_TRUE(open.changed());
    // A single LotShown notice, though two items of two lots changed.
    EXPECT_EQ(told, std::vector<proposal::OpenProposal::Change>{proposal::OpenProposal::Change::LotShown});
    ASSERT_EQ(open.cdsLote().size(), 1u);  // lot 2, still shown
    EXPECT_EQ(open.shownItem(0).unitValue, 2.0);
    EXPECT_EQ(open.shownItem(0).total, 20.0);
    // Index 0 is the first item line of the file, lot 1's item 1.
    EXPECT_EQ(open.data().items[0].total, 30.0);  // lot 1's item changed too
}
