#pragma once

// Reading the amount in one cell of an input column, strictly: a payroll file is not watched as
// it is typed, so whatever is not plainly an amount is refused with the reason, never read as 0.
// The form is the window's (spaces, sign, digits, decimal character, exponent), with these
// differences: the mantissa needs a digit, an exponent needs digits, and a grouping character
// may stand only between groups of three digits of the integer part, or, where "," is not the
// decimal character, "," in lakh and crore grouping ("1,50,000", "1,00,00,000"), which no other
// grouping writes. The value is then the one the window reads from the same text.
//   ReadCellAmount("1,234.5", {",", ".", 2}).value == 1234.5
//   ReadCellAmount("1,5", {",", ".", 2}).error ==
//     "\"1,5\" is not an amount: the grouping character \",\" stands where no group of three
//     digits ends"
//   ReadCellAmount("1,50,000", {"", ".", 2}).value == 150000
//   ReadCellAmount("1e", {"", ".", 2}).error == "\"1e\" is not an amount: the exponent has no
//     digits"

#include <cstddef>
#include <string>
#include <string_view>

#include "amount/Amount.h"

namespace amount {

// A cell longer than this is no amount; its text is not echoed whole.
inline constexpr std::size_t kLongestAmountCell = 4096;

struct CellAmount {
  double value = 0;
  std::string error;  // empty where the cell was read
  // Refused in machine form for a grouping or decimal character: it may be an amount in a
  // locale's form, which a front-end can offer to read.
  bool localeForm = false;
};

// An empty cell, or one of nothing but spaces and tabs, reads 0.
CellAmount ReadCellAmount(std::string_view cell, const NumberSymbols& symbols);

// A cell's text for a message: its start only where it is long, bytes that are not UTF-8 as \xNN,
// and control characters escaped, in double quotes.
//   QuoteCell("12\xA0" "000") == "\"12\\xA0000\""
std::string QuoteCell(std::string_view cell);

}  // namespace amount
