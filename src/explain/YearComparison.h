#pragma once

// The figures of one income beside those of another year, as a page or a window shows them: each
// changed figure (annual tax, monthly tax, net annual income, net monthly salary) by the other
// year and its change, in the field's format with an explicit sign, and what changed in one
// sentence.
//   a monthly salary of 1,000,000 in 2026-27 against 2025-26, English symbols:
//   .figures[0] == {Figure::AnnualTax, "3,685,290.00", "−511,290.00",
//                   "511,290.00 less in 2026-27"}
//   .changeCaption == "Change (2026-27 minus 2025-26)"
//   .whatChanged == "In 2026-27 this income is in the 35 % band (...), with no surcharge; ..."

#include <string>
#include <string_view>
#include <vector>

#include "amount/Amount.h"
#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace explain {

struct ComparedFigure {
  tax::Figure figure;
  std::string other;  // the other year's figure, as its field shows it
  // this year's figure as shown minus the other's as shown, so that a reader subtracting them
  // finds it to the paisa: "+4,166.66", "−511,290.00" or "0.00"
  std::string change;
  std::string inWords;  // the change's direction in words: "4,166.66 less in 2026-27"
};

struct YearComparison {
  std::vector<ComparedFigure> figures;  // in the order of tax::kChangedFigures
  std::string changeCaption;            // which way the changes go: ChangeCaption's
  std::string whatChanged;
  std::string error;  // why there is no comparison (the total overflows); empty where there is
};

// The caption over a comparison's changes, which says which year is taken from which:
//   ChangeCaption("2026-27", "2025-26") == "Change (2026-27 minus 2025-26)"
std::string ChangeCaption(std::string_view year, std::string_view other);

// A change in words, from its signed text with any minus sign ("−50,000.00", "-50000.00",
// "+4,166.66", "0.00"), so that the sign is never the only thing that tells the direction:
//   ChangeInWords("−50,000.00", "2026-27") == "50,000.00 less in 2026-27"
//   ChangeInWords("4166.66", "2026-27") == "4166.66 more in 2026-27"
//   ChangeInWords("0.00", "2026-27") == "the same in both years"
std::string ChangeInWords(std::string_view change, std::string_view year);

// `inputs` holds the seven inputs; their results are ignored.
YearComparison CompareYears(const tax::SalaryFigures& inputs, const tax::Schedule& year,
                            const tax::Schedule& other, const amount::NumberSymbols& symbols);

}  // namespace explain
