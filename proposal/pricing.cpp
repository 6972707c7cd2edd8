/*
 * Computes an item's total from its quantity text and unit value, checks unit values and discounts
 * against the exchange file's limits, builds the refusal messages, and applies the before-saving
 * and "Limpar" rules over a proposal's items. The value form of checkPrice rounds the value to the
 * field's decimals, counts its integer digits and hands them to the typed form, which holds the
 * one rule order. priceInputFits, discountRefusal and priceRefusal all reach the typed form.
 * clearSupplierEntries calls recomputeItemTotal in discount mode and absorbs its conversion error
 * per item.
 */
#include "proposal/pricing.h"

#include "proposal/recordlayout.h"
#include "text/numbers.h"

#include <cmath>
#include <string>

namespace ofx::proposal {

// --- the total ----------------------------------------------------------------------------------

void recomputeItemTotal(Item& item)
{
    // The 0 is stored before anything can throw, so it stays even when the quantity does not
    // convert.
    if (!item.unitValue)
        item.unitValue = 0.0;
    // The quantity as read, thousands points dropped; blanks only count as empty.
    std::string quantity(withoutZerosBeforeSign(item.quantity.full()));
    // A quantity of "1.234,5" becomes "1234,5" before conversion.
    std::erase(quantity, '.');
    // Also true for an empty string, so an empty quantity counts as 0 as well.
    if (quantity.find_first_not_of(' ') == std::string::npos)
        quantity = "0";
    // The unit value in the form a field shows it, read back: 15 significant digits.
    const double unitValue = num::parseDecimal(num::shortestDecimal(*item.unitValue));
    // The total is assigned only after the product is computed, so a conversion error from
    // parseDecimal leaves the old total in place.
    item.total = num::parseDecimal(quantity) * unitValue;
}

// --- the price rules --------------------------------------------------------------------------

int priceDecimals(PriceField field) { return field == PriceField::UnitValue ? unitValueDecimals : discountDecimals; }

// The rules are tried in a fixed order and the first one broken is returned, so a negative
// discount above 100 reports Negative. A unit value never gets DiscountAboveLimit.
PriceCheck checkPrice(PriceField field, bool negative, int integerDigits, double value)
{
    if (negative)
        return PriceCheck::Negative;
    if (integerDigits > priceIntegerDigits)
        return PriceCheck::TooManyDigits;
    // The limit is included: 100 fits, 100.0001 does not.
    if (field == PriceField::Discount && value > discountLimit)
        return PriceCheck::DiscountAboveLimit;
    return PriceCheck::Fits;
}

PriceCheck checkPrice(PriceField field, double value)
{
    // NaN and both infinities are caught here, before any formatting.
    if (!std::isfinite(value))
        return PriceCheck::NotANumber;
    // The integer digits of the value rounded as a cell of the field rounds it.
    const std::string pattern = "0." + std::string(static_cast<std::size_t>(priceDecimals(field)), '0');
    // The absolute value is formatted so a minus sign does not count as a digit; the sign goes to
    // the typed form separately.
    const std::string shown = num::formatPattern(std::fabs(value), pattern);
    // The position of the first ',' is the number of characters before it, which are the integer
    // digits of the rounded value.
    const int digits = static_cast<int>(shown.find(','));
    return checkPrice(field, value < 0, digits, value);
}

bool priceInputFits(bool negative, int integerDigits)
{
    // With the unit value field the discount rule cannot fire, so only the sign and the digit
    // count decide.
    const PriceCheck check = checkPrice(PriceField::UnitValue, negative, integerDigits, 0.0);
    return check != PriceCheck::Negative && check != PriceCheck::TooManyDigits;
}

std::string discountRefusal(double percent)
{
    // With no sign and zero digits given, only the limit rule can fire, so a negative percent also
    // yields "".
    if (checkPrice(PriceField::Discount, false, 0, percent) != PriceCheck::DiscountAboveLimit)
        return {};
    return "O percentual de desconto " + num::formatPattern(percent, "##0.0000")
           + " passa de 100%. Informe um desconto de 0 a 100.";
}

std::string priceRefusal(PriceField field, double value)
{
    const std::string named = std::string(field == PriceField::UnitValue ? "O valor unitário " : "O percentual de desconto ")
                              + num::shortestDecimal(value);
    switch (checkPrice(field, value)) {
    case PriceCheck::Fits:
        return {};
    case PriceCheck::NotANumber:
        return named + " não é um número.";
    case PriceCheck::Negative:
        return named + " é negativo; o arquivo da proposta não aceita valores negativos.";
    case PriceCheck::TooManyDigits:
        return named + " tem mais de 12 dígitos na parte inteira; o arquivo da proposta não o aceita.";
    case PriceCheck::DiscountAboveLimit:
        // Uses the same wording as the window's cell refusal rather than the value named above.
        return discountRefusal(value);
    }
    return {};
}

// --- the supplier's entries over all items ------------------------------------------------------

namespace {

// Absent and 0.0 count alike, matching how an empty value is written.
bool isZeroOrEmpty(const std::optional<double>& v) { return !v || *v == 0; }

}  // namespace

// Only the first item with an empty or zero value is examined; items after it do not affect the
// answer, and a proposal without such an item gives false.
bool firstItemWithoutValueHasCode(const Proposal& proposal, ItemField field)
{
    for (const Item& item : proposal.items) {
        // Any field other than PERC_DESC reads the total.
        const std::optional<double>& value = field == ItemField::PERC_DESC ? item.discount : item.total;
        if (isZeroOrEmpty(value))
            return item.code && *item.code != 0;
    }
    return false;
}

bool hasSupplierEntries(const Proposal& proposal, PricingMode mode)
{
    for (const Item& item : proposal.items) {
        // A brand made only of blanks has empty text and does not count here.
        if (!item.brand.text.empty())
            return true;
        if (!isZeroOrEmpty(mode == PricingMode::Discount ? item.discount : item.unitValue))
            return true;
    }
    return false;
}

void clearSupplierEntries(Proposal& proposal, PricingMode mode)
{
    for (Item& item : proposal.items) {
        // The brand becomes null, with no fill blanks either.
        item.brand = {};
        if (mode == PricingMode::Discount) {
            item.discount = 0.0;
            try {
                // May also store 0 into an empty unit value before the total is recomputed.
                recomputeItemTotal(item);
            } catch (const num::ConversionError&) {
                // a quantity that is no number: its total stays as it was
            }
        } else {
            item.unitValue = 0.0;
            item.total = 0.0;
        }
    }
}

}  // namespace ofx::proposal
