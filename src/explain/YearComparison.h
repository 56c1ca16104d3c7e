#pragma once

// The figures of one income beside those of another year, as a page or a window shows them: each
// changed figure (annual tax, monthly tax, net annual income, net monthly salary) by the other
// year and its change, in the field's format with an explicit sign, and what changed in one
// sentence.
//   a monthly salary of 1,000,000 in 2026-27 against 2025-26, English symbols:
//   .figures[0] == {Figure::AnnualTax, "3,685,290.00", "−511,290.00"}
//   .whatChanged == "In 2026-27 this income is in the 35 % band (...), with no surcharge; ..."

#include <string>
#include <vector>

#include "amount/Amount.h"
#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace explain {

struct ComparedFigure {
  tax::Figure figure;
  std::string other;   // the other year's figure, as its field shows it
  // this year's figure as shown minus the other's as shown, so that a reader subtracting them
  // finds it to the paisa: "+4,166.66", "−511,290.00" or "0.00"
  std::string change;
};

struct YearComparison {
  std::vector<ComparedFigure> figures;  // in the order of tax::kChangedFigures
  std::string whatChanged;
  std::string error;  // why there is no comparison (the total overflows); empty where there is
};

// `inputs` holds the seven inputs; their results are ignored.
YearComparison CompareYears(const tax::SalaryFigures& inputs, const tax::Schedule& year,
                            const tax::Schedule& other, const amount::NumberSymbols& symbols);

}  // namespace explain
