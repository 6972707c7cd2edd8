#pragma once
// The item's prices: the total arithmetic (VL_TOTAL = quantity x unit value), the rules a unit
// value or a discount the supplier gives must follow, and the "Limpar" and before-saving rules
// over the items.
#include "proposal/loader.h"
#include "proposal/proposal.h"

#include <string>

namespace ofx::proposal {

// --- the total ----------------------------------------------------------------------------------

// An empty unit value stores 0 into the unit value; the quantity's text (QT_ITEM, which is not
// changed) counts with every "." removed (thousands points) and as 0 when it is empty or blanks
// only, converted with "," as decimal separator; the unit value counts in its shown form (15
// significant digits); the product is stored unrounded into the total.
// Throws num::ConversionError (naming the value, in the number layer's wording) for a quantity
// that does not convert; the total is then left as it was (the unit value's 0 is stored).
void recomputeItemTotal(Item& item);

// --- the price rules --------------------------------------------------------------------------
// What the supplier types as a unit value (price mode) or a discount (discount mode), whether in a
// grid cell, a paste, a spreadsheet or through OpenProposal's setters. The exchange file has no
// form for a negative number (its zero-filling puts the zeros in front of the minus sign) nor for
// more than 12 integer digits (values are written with 12 significant digits in 17 characters);
// a discount is a percentage of the price, and above 100 no discount the public body can take.

enum class PriceField { UnitValue, Discount };

inline constexpr int priceIntegerDigits = 12;  // at most, before the decimal comma
inline constexpr int unitValueDecimals = 4;
inline constexpr int discountDecimals = 7;
inline constexpr double discountLimit = 100.0;  // percent, included

// The decimals a field takes (4 or 7).
int priceDecimals(PriceField field);

// A number being typed (the grid's keystroke constraint): no minus sign, at most 12 integer
// digits (thousands points not counted).
bool priceInputFits(bool negative, int integerDigits);

// A discount the window refuses when its cell closes: "O percentual de desconto 150,0000 passa de
// 100%. Informe um desconto de 0 a 100." (UTF-8), or "" when it is at most 100.
std::string discountRefusal(double percent);

// What the rules make of a number, the first rule it breaks in this order: a number as typed
// (its minus sign, its integer digits once rounded to the field's decimals, its rounded value),
// or a value (negative below zero; its integer digits counted once it is rounded to the field's
// decimals, half away from zero).
enum class PriceCheck { Fits, NotANumber, Negative, TooManyDigits, DiscountAboveLimit };
PriceCheck checkPrice(PriceField field, bool negative, int integerDigits, double value);
PriceCheck checkPrice(PriceField field, double value);

// The refusal of a value given to OpenProposal's setters (UTF-8), or "" when it fits: a discount
// above 100 in discountRefusal's words; the others name the value.
std::string priceRefusal(PriceField field, double value);

// --- the supplier's entries over all items ------------------------------------------------------

// The questions before saving: finds the first item, in reading order, whose field (VL_TOTAL or
// PERC_DESC) is empty or zero (an empty value is written as zero, so it counts as one), and tells
// whether that item has an item code other than zero (an item line without data has none).
bool firstItemWithoutValueHasCode(const Proposal& proposal, ItemField field);

// "Limpar": true when any item holds something of the supplier's that clearing would take: a
// brand; in price mode a unit value other than zero; in discount mode a discount other than zero
// (the unit values there are the public body's).
bool hasSupplierEntries(const Proposal& proposal, PricingMode mode);

// "Limpar" on every item: brands emptied; in price mode unit values and totals set to zero; in
// discount mode discounts set to zero, the public body's unit values kept and the totals
// recomputed (a quantity that is no number keeps its total).
void clearSupplierEntries(Proposal& proposal, PricingMode mode);

}  // namespace ofx::proposal
