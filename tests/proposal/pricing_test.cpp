// Item totals (quantity x unit value) and the rules a unit value or a discount follows.
#include "proposal/pricing.h"

#include "proposalfixture.h"
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace ofx::proposal;
using ofx::test::lines;
using ofx::test::Proposal;

TEST(Pricing, ItemTotal)
{
    struct Case {
        const char* name;
        const char* quantity;
        const char* unitValue;  // as the file gives it; "" leaves it empty
        double total;
        double unitAfter;
    };
    const Case cases[] = {
        {"plain", "10,0000", "12,5", 125, 12.5},
        {"thousands separators removed", "1.234,5000", "2", 2469, 2},
        {"a million", "1.000.000,0000", "2", 2000000, 2},
        {"no unit value stores 0", "3", "", 0, 0},
        {"empty quantity counts as 0", "", "5", 0, 5},
        {"blanks only count as 0", "   ", "5", 0, 5},
        {"the writer's quantity form", "000000000010,5000", "000000000002,0000", 21, 2},
        {"the writer's negative form", "0000000000-3,0000", "2", -6, 2},
        {"product is not rounded", "3", "0,3333", 3 * 0.3333, 0.3333},
        // the unit value counts as shown, to 15 significant digits (0.3), not as held
        {"unit value in its shown form", "3", "0,30000000000000004", 3 * 0.3, 0.30000000000000004},
    };
    for (const Case& c : cases) {
        Proposal p;
        ASSERT_TRUE(p.load(lines({"H|M|2025|1|1|L||0|", std::string("A|1|x|") + c.quantity + "|" + c.unitValue + "|7|||||"})).ok);
        Item& item = p.item(1, 1);
        recomputeItemTotal(item);
        EXPECT_EQ(item.total, c.total) << c.name;
        EXPECT_EQ(item.unitValue, c.unitAfter) << c.name;
        EXPECT_EQ(item.quantity.full(), c.quantity) << c.name;  // never changed
    }
}

TEST(Pricing, QuantityWithLettersIsAConversionError)
{
    Proposal p;
    ASSERT_TRUE(p.load(lines({"H|M|2025|1|1|L||0|", "A|1|x|1,5 kg ||7|||||"})).ok);
    Item& item = p.item(1, 1);
    try {
        recomputeItemTotal(item);
        FAIL() << "no error";
    } catch (const ofx::num::ConversionError& e) {
        EXPECT_STREQ(e.what(), "\"1,5 kg \" não é um número decimal válido");
    }
    EXPECT_EQ(item.total, 7);      // kept
    EXPECT_EQ(item.unitValue, 0);  // the empty unit value became 0 all the same
}

// Each value against the rules: what the keystroke constraint, the import and the setters see.
TEST(PriceRules, WhatFitsAndWhatIsRefused)
{
    struct Case {
        PriceField field;
        double value;
        PriceCheck check;
        const char* refusal;  // priceRefusal
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {PriceField::UnitValue, 0, PriceCheck::Fits, ""},
        {PriceField::UnitValue, 999999999999.99, PriceCheck::Fits, ""},
        {PriceField::UnitValue, 999999999999.99995, PriceCheck::TooManyDigits,  // rounds to 13 digits
         "O valor unitário 1000000000000 tem mais de 12 dígitos na parte inteira; o arquivo da proposta não o aceita."},
        {PriceField::UnitValue, -2.5, PriceCheck::Negative,
         "O valor unitário -2,5 é negativo; o arquivo da proposta não aceita valores negativos."},
        {PriceField::UnitValue, 150, PriceCheck::Fits, ""},  // no limit but the digits
        {PriceField::UnitValue, nan, PriceCheck::NotANumber, "O valor unitário NAN não é um número."},
        {PriceField::Discount, 100, PriceCheck::Fits, ""},
        {PriceField::Discount, 100.0000001, PriceCheck::DiscountAboveLimit,
         "O percentual de desconto 100,0000 passa de 100%. Informe um desconto de 0 a 100."},
        {PriceField::Discount, 150, PriceCheck::DiscountAboveLimit,
         "O percentual de desconto 150,0000 passa de 100%. Informe um desconto de 0 a 100."},
        {PriceField::Discount, -1, PriceCheck::Negative,
         "O percentual de desconto -1 é negativo; o arquivo da proposta não aceita valores negativos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(checkPrice(c.field, c.value), c.check);
        EXPECT_EQ(priceRefusal(c.field, c.value), c.refusal);
    }
    // As typed: the sign and the digits decide before the value.
    EXPECT_TRUE(priceInputFits(false, 12));
    EXPECT_FALSE(priceInputFits(false, 13));
    EXPECT_FALSE(priceInputFits(true, 1));
    EXPECT_EQ(checkPrice(PriceField::Discount, true, 3, 150), PriceCheck::Negative);
    EXPECT_EQ(discountRefusal(100), "");
    EXPECT_EQ(discountRefusal(100.5), "O percentual de desconto 100,5000 passa de 100%. Informe um desconto de 0 a 100.");
    EXPECT_EQ(priceDecimals(PriceField::UnitValue), 4);
    EXPECT_EQ(priceDecimals(PriceField::Discount), 7);
}

// "Limpar" and the questions before saving, over every item of every lot.
TEST(Pricing, SupplierEntriesOfEveryLot)
{
    const std::string file = lines({"H|M|2025|1|1|L||0|", "A|1|a|2|3|6|UN||||1|", "A|2|b|1,5 kg|4|4|UN||2|||",
                                    "H|M|2025|1|2|L||0|", "A|3|c|2||9|UN|   ||||"});
    Proposal p;
    ASSERT_TRUE(p.load(file).ok);
    EXPECT_TRUE(hasSupplierEntries(p.data, PricingMode::Price));      // unit values
    EXPECT_TRUE(hasSupplierEntries(p.data, PricingMode::Discount));   // a discount
    EXPECT_FALSE(firstItemWithoutValueHasCode(p.data, ItemField::VL_TOTAL));
    EXPECT_TRUE(firstItemWithoutValueHasCode(p.data, ItemField::PERC_DESC));  // item 1 has none

    clearSupplierEntries(p.data, PricingMode::Discount);
    // discounts zeroed, the public body's unit values kept, totals recomputed (a quantity with
    // letters keeps its total)
    EXPECT_EQ(p.item(1, 1).discount, 0);
    EXPECT_EQ(p.item(1, 1).unitValue, 3);
    EXPECT_EQ(p.item(1, 1).total, 6);
    EXPECT_EQ(p.item(1, 2).total, 4);
    EXPECT_EQ(p.item(2, 3).unitValue, 0);
    EXPECT_EQ(p.item(2, 3).total, 0);
    EXPECT_FALSE(hasSupplierEntries(p.data, PricingMode::Discount));
    EXPECT_TRUE(hasSupplierEntries(p.data, PricingMode::Price));

    clearSupplierEntries(p.data, PricingMode::Price);
    for (const Item& item : p.data.items) {
        EXPECT_TRUE(item.brand.isNull());
        EXPECT_EQ(item.unitValue, 0);
        EXPECT_EQ(item.total, 0);
    }
    EXPECT_FALSE(hasSupplierEntries(p.data, PricingMode::Price));
    EXPECT_TRUE(firstItemWithoutValueHasCode(p.data, ItemField::VL_TOTAL));

    // A brand of blanks only is no entry; an item without a code (or with code 0) asks nothing.
    Proposal blanks;
    ASSERT_TRUE(blanks.load(lines({"H|M|2025|1|1|L||0|", "A|0|a|1|0|0|UN|   ||||", "A|1|b|1|||UN||||"})).ok);
    EXPECT_FALSE(hasSupplierEntries(blanks.data, PricingMode::Price));
    EXPECT_FALSE(firstItemWithoutValueHasCode(blanks.data, ItemField::VL_TOTAL));
}

}  // namespace
