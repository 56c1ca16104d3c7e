/*
 * Works out one income under two tax years and turns the results into display text. CompareYears
 * runs the calculation once, then writes each changed figure as the other year's amount, a signed
 * change and a phrase built from that signed text, so the words cannot disagree with the sign. If
 * the calculation throws, only `error` is filled, so callers look at it before the other fields.
 */
#include "explain/YearComparison.h"

#include <fmt/format.h>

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
  // Formatted without its sign, so that the sign put in front is this function's choice: -511290
  // becomes "511,290.00" here and "−511,290.00" at the end.
  const std::string magnitude =
      amount::FormatAmount(change < 0 ? -change : change, form::DisplayFormat(figure), s);
  // Zero is judged from the text, not the number: where two decimals are shown, a change of 0.001
  // reads "0.00" and must not become "+0.00".
  if (magnitude.find_first_not_of("0" + s.grouping + s.decimal) == std::string::npos)
    return magnitude;
  return (change < 0 ? "\u2212" : "+") + magnitude;
}

}  // namespace

std::string ChangeCaption(std::string_view year, std::string_view other) {
  return fmt::format("Change ({} minus {})", year, other);
}

std::string ChangeInWords(std::string_view change, std::string_view year) {
  if (change.find_first_of("123456789") == std::string_view::npos) return "the same in both years";
  bool less = false;
  for (const std::string_view sign : {std::string_view("\u2212"), std::string_view("-")})
    if (change.starts_with(sign)) {
      // The true minus takes three bytes in UTF-8, so the prefix is cut by the sign's own length.
      change.remove_prefix(sign.size());
      less = true;
    }
  if (change.starts_with('+')) change.remove_prefix(1);
  return fmt::format("{} {} in {}", change, less ? "less" : "more", year);
}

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
  for (const tax::Figure figure : tax::kChangedFigures) {
    std::string change = Signed(amount::ShownDifference(tax::AmountOf(comparison.figures, figure),
                                                        tax::AmountOf(comparison.other, figure)),
                                figure, symbols);
    // Must come before the push below, which moves `change` away.
    std::string inWords = ChangeInWords(change, year.taxYear);
    result.figures.push_back({figure,
                              amount::FormatAmount(tax::AmountOf(comparison.other, figure),
                                                   form::DisplayFormat(figure), symbols),
                              std::move(change), std::move(inWords)});
  }
  result.changeCaption = ChangeCaption(year.taxYear, other.taxYear);
  // Each year's figures are explained by that year's own schedule.
  result.whatChanged = WhatChanged(*tax::Explain(comparison.figures, year),
                                   *tax::Explain(comparison.other, other), symbols);
  return result;
}

}  // namespace explain
