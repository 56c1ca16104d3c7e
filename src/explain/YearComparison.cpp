#include "explain/YearComparison.h"

#include <exception>

#include "amount/Shown.h"
#include "explain/ExplainText.h"
#include "form/FieldFormats.h"
#include "tax/Compare.h"
#include "tax/Explanation.h"

namespace explain {
namespace {

// A change with its sign always shown, the minus sign a true one; a change that shows as zero
// has none.
std::string Signed(double change, tax::Figure figure, const amount::NumberSymbols& s) {
  const std::string magnitude =
      amount::FormatAmount(change < 0 ? -change : change, form::DisplayFormat(figure), s);
  if (magnitude.find_first_not_of("0" + s.grouping + s.decimal) == std::string::npos)
    return magnitude;
  return (change < 0 ? "\u2212" : "+") + magnitude;
}

}  // namespace

YearComparison CompareYears(const tax::SalaryFigures& inputs, const tax::Schedule& year,
                            const tax::Schedule& other, const amount::NumberSymbols& symbols) {
  YearComparison result;
  tax::Comparison comparison;
  try {
    comparison = tax::Compare(inputs, year, other);
  } catch (const std::exception& error) {
    result.error = error.what();
    return result;
  }
  for (const tax::Figure figure : tax::kChangedFigures)
    result.figures.push_back({figure,
                              amount::FormatAmount(tax::AmountOf(comparison.other, figure),
                                                   form::DisplayFormat(figure), symbols),
                              Signed(amount::ShownDifference(tax::AmountOf(comparison.figures, figure),
                                                             tax::AmountOf(comparison.other, figure)),
                                     figure, symbols)});
  result.whatChanged = WhatChanged(*tax::Explain(comparison.figures, year),
                                   *tax::Explain(comparison.other, other), symbols);
  return result;
}

}  // namespace explain
