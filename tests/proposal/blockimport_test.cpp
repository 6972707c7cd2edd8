// A block pasted into the item grid, through the rules the spreadsheet import follows: where each
// line goes, what is taken, and each refusal in the grid's words with the items left as they were.
#include "proposal/blockimport.h"

#include "proposalfiles.h"
#include "proposalfixture.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace ofx;
using proposal::EntryColumn;
using proposal::PricingMode;
using test::files::line;
using test::files::lotLine;
using Block = std::vector<std::vector<std::string>>;

// Builds one item line of kind A: the code goes first and again as the last field, and the
// description is "Item " plus the code. The field after the unit value stays empty, the unit is
// always UN, and brand and discount default to empty.
std::string item(std::string_view code, std::string_view quantity, std::string_view unitValue, std::string_view brand = "",
                 std::string_view discount = "")
{
    return line({"A", code, "Item " + std::string(code), quantity, unitValue, "", "UN", brand, discount, "0,0000",
                 code});
}

// One lot shown: item 1 priced with a brand, item 2 twice, item 5 with a quantity that is no number.
std::string file(PricingMode mode)
{
    // The lot line's flag is "1" in discount mode and "0" in price mode, so each case loads a file
    // whose lot matches the mode it pastes in.
    const char* flag = mode == PricingMode::Discount ? "1" : "0";
    // The grid shows these items as rows 0 to 3 in this order: item 1, item 2, item 2, item 5. A
    // case's currentRow counts from here.
    return test::files::proposalFile({}, lotLine("1", flag) + item("1", "10", "2,5000", "Bic", "0,0000")
                                             + item("2", "10", "") + item("2", "10", "") + item("5", "1,5 kg", ""));
}

// A missing value prints as "-", and a present one in its shortest decimal form with a comma, so
// 2.5 prints "2,5" and 45.834 prints "45,834".
std::string number(const std::optional<double>& v) { return v ? num::shortestDecimal(*v) : "-"; }

// The shown rows in order: "code brand | unit value | discount | total".
std::vector<std::string> rows(const test::Proposal& p)
{
    std::vector<std::string> out;
    for (const std::size_t i : p.data.itemsOfLot(1)) {
        const proposal::Item& it = p.data.items[i];
        out.push_back(std::to_string(it.code.value_or(0)) + " " + text::cp1252ToUtf8(it.brand.text) + " | "
                      + number(it.unitValue) + " | " + number(it.discount) + " | " + number(it.total));
    }
    return out;
}

struct Case {
    const char* name;
    PricingMode mode;
    // This is the shown row where a block without a caption line starts. When the block opens with
    // captions and codes, the codes place the lines instead: the captions case has currentRow 3
    // yet fills rows 1 and 2.
    std::size_t currentRow;
    std::size_t firstColumn;  // 0: Marca, 1: the mode's number column
    Block block;
    std::vector<std::string> after;  // empty: refused, with message
    std::string message = {};
    // Expected counts from the import. In the captions case values is 4: unit values 1 and 2 and
    // brands A and B, while the Item and Valor total cells and the note line add none. Rounded
    // counts values cut to fewer decimals, such as 4,583350.
    int values = 0;
    int rounded = 0;
};

// Lets a failing case be shown by its name rather than by its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PasteBlock : public ::testing::TestWithParam<Case> {};

TEST_P(PasteBlock, PlacesAndJudgesTheWholeBlock)
{
    const Case& c = GetParam();
    test::Proposal p;
    ASSERT_TRUE(p.load(file(c.mode)).ok);
    // Taken before the paste, so a refused block can be checked to leave every row as loaded.
    const std::vector<std::string> before = rows(p);
    proposal::PasteTarget target;
    target.items = p.data.itemsOfLot(1);
    target.currentRow = c.currentRow;
    // These are the columns the grid offers from left to right: Brand, then the mode's number
    // column (UnitValue in price mode, Discount in discount mode). firstColumn indexes this list,
    // so 1 puts the block's first cell in the number column.
    target.columns = {EntryColumn::Brand,
                      c.mode == PricingMode::Price ? EntryColumn::UnitValue : EntryColumn::Discount};
    target.firstColumn = c.firstColumn;

    const proposal::BlockPaste pasted = proposal::pasteBlock(c.block, target, p.data, c.mode);
    // An empty after list marks a refusal, so only the message and the unchanged rows are checked.
    if (c.after.empty()) {
        EXPECT_FALSE(pasted.ok);
        EXPECT_EQ(pasted.message, c.message);
        EXPECT_EQ(rows(p), before);
        return;
    }
    ASSERT_TRUE(pasted.ok) << pasted.message;
    EXPECT_EQ(rows(p), c.after);
    EXPECT_EQ(pasted.import.values, c.values);
    EXPECT_EQ(pasted.import.rounded, c.rounded);
}

// The rows as loaded: only item 1 has a unit value and a discount, and no row has a total yet.
const std::vector<std::string> priced = {"1 Bic | 2,5 | 0 | -", "2  | - | - | -", "2  | - | - | -", "5  | - | - | -"};
// Forty-one characters, one more than the 40 the brand column holds according to the expected
// message.
const std::string tooLong(41, 'M');

// Tracing the first case: currentRow 1 and firstColumn 0 put the first line on row 1 (item 2). Its
// brand is set, and 4,583350 rounds half away from zero to 4,5834, for a total of 10 × 4,5834 =
// 45,834. The second line's empty brand cell leaves row 2's brand alone, and R$ 1.234,5 becomes
// 1234,5 with total 12345. In the discount case the block's unit value 2,5000 equals the file's,
// 7,123456789 shows as 7,1234568 and counts as rounded, and the total is 25.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PasteBlock,
    ::testing::Values(
        Case{"ByPositionRoundedHalfAwayFromZero", PricingMode::Price, 1, 0, {{"Faber", "4,583350"}, {"", "R$ 1.234,5"}},
             {priced[0], "2 Faber | 4,5834 | - | 45,834", "2  | 1234,5 | - | 12345", priced[3]}, {}, 3, 1},
        Case{"EmptyCellsAndEqualValuesChangeNothing", PricingMode::Price, 0, 0, {{" Bic ", "2,5"}, {"", ""}},
             priced, {}, 2},
        Case{"CaptionsFoldedCodesFillTheirRowsInOrder", PricingMode::Price, 3, 0,
             {{"CODIGO", "Item", "valor unitario", "MARCA", "Valor total"}, {"2", "x", "1", "A", "99"},
              {"", "nota", "", "", ""}, {"2,000", "", "2", "B", ""}},
             {priced[0], "2 A | 1 | - | 10", "2 B | 2 | - | 20", priced[3]}, {}, 4},
        Case{"DiscountModeTheUnitValueMayRepeatTheFile", PricingMode::Discount, 0, 0,
             {{"Código", "Valor unitário", "% Desc."}, {"1", "2,5000", "7,123456789"}},
             {"1 Bic | 2,5 | 7,1234568 | 25", priced[1], priced[2], priced[3]}, {}, 1, 1},
        Case{"DiscountModeAUnitValueOtherThanTheFile", PricingMode::Discount, 0, 0,
             {{"Código", "Valor unitário", "% Desc."}, {"1", "3", "5"}}, {},
             "Código 1, Valor unitário: é do órgão público no modo de desconto, e o bloco tem 3,0000 onde o arquivo "
             "tem 2,5000."},
        Case{"PriceModeADiscountColumn", PricingMode::Price, 0, 0, {{"Código", "Marca", "% Desc."}, {"1", "X", "5"}},
             {}, "Código 1, % Desc.: não é preenchida no modo de preço, e o bloco tem 5,0000 onde o arquivo tem 0,0000."},
        Case{"NoNumber", PricingMode::Price, 0, 1, {{"2"}, {"12.50"}}, {},
             "Código 2, Valor unitário: \"12.50\" não é um valor válido. Use a vírgula para os centavos e o ponto só "
             "para os milhares, por exemplo: 1.234,56"},
        Case{"Negative", PricingMode::Price, 0, 1, {{"2"}, {"-5"}}, {},
             "Código 2, Valor unitário: \"-5\" não é aceito nesta coluna."},
        Case{"MoreThanTwelveIntegerDigits", PricingMode::Price, 0, 1, {{"1234567890123"}}, {},
             "Código 1, Valor unitário: \"1234567890123\" não é aceito nesta coluna."},
        Case{"DiscountAbove100", PricingMode::Discount, 0, 1, {{"10"}, {"150"}}, {},
             "Código 2, % Desc.: O percentual de desconto 150,0000 passa de 100%. Informe um desconto de 0 a 100."},
        Case{"BrandTooLong", PricingMode::Price, 1, 0, {{tooLong}}, {},
             "Código 2, Marca: \"" + tooLong + "\" tem 41 caracteres; cabem no máximo 40."},
        Case{"BrandOutsideCp1252", PricingMode::Price, 0, 0, {{"Marca €"}, {"Marca ✓"}}, {},
             "Código 2, Marca: \"Marca ✓\" tem caracteres que não podem ser gravados."},
        Case{"BrandWithATab", PricingMode::Price, 0, 0, {{"Ypê\tAzul"}}, {},
             "Código 1, Marca: \"Ypê\tAzul\" tem quebras de linha ou tabulações."},
        Case{"TotalThatCannotBeComputedPutsBackTheRowsBefore", PricingMode::Price, 2, 0, {{"A"}, {"B"}}, {},
             "Código 5: o total não pode ser calculado: \"1,5 kg\" não é um número decimal válido."},
        Case{"LongerThanTheRowsBelow", PricingMode::Price, 1, 0, {{"a"}, {"b"}, {"c"}, {"d"}}, {},
             "O bloco tem 4 linhas, mas só há 3 linhas a partir da linha atual."},
        Case{"WiderThanTheColumnsFromTheCurrentOne", PricingMode::Price, 0, 1, {{"1", "2"}}, {},
             "O bloco tem 2 colunas, mas só há 1 coluna que aceita valores a partir da coluna atual (Valor unitário)."},
        Case{"ACaptionTwice", PricingMode::Price, 0, 0, {{"Código", "Marca", "marca"}, {"1", "X", "Y"}}, {},
             "A coluna \"Marca\" aparece mais de uma vez no bloco."},
        Case{"ACodeNotShown", PricingMode::Price, 0, 0, {{"Código", "Marca"}, {"9", "X"}}, {},
             "Código 9 não está entre as linhas mostradas."},
        Case{"ACodeMoreOftenThanShown", PricingMode::Price, 0, 0, {{"Código", "Marca"}, {"1", "X"}, {"1,000", "Y"}},
             {}, "Código 1,000 aparece no bloco mais vezes do que nas linhas mostradas (1 vez)."},
        Case{"ALineWithoutCode", PricingMode::Price, 0, 0, {{"Código", "Marca"}, {"1", "X"}, {"", "Y"}}, {},
             "A linha 3 do bloco não tem Código."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
