/*
 * Runs the ordinary calculation twice on copies of the same inputs, once by each schedule, and
 * keeps both results with their differences, which can then be read one at a time by figure.
 */
#include "tax/Compare.h"

#include <stdexcept>

namespace tax {

Comparison Compare(const SalaryFigures& inputs, const Schedule& year, const Schedule& other) {
  Comparison comparison{inputs, inputs, {}};
  Calculate(comparison.figures, year);
  Calculate(comparison.other, other);
  // double subtraction is the exact difference rounded once
  const SalaryFigures& a = comparison.figures;
  const SalaryFigures& b = comparison.other;
  // Values go in by position, so their order must match FigureChange's fields; all four are
  // doubles, and a swap would still compile.
  comparison.change = {a.AnnualTax - b.AnnualTax, a.MonthlyTax - b.MonthlyTax,
                       a.AnnualIncome - b.AnnualIncome, a.NetMonthlySalary - b.NetMonthlySalary};
  return comparison;
}

double ChangeOf(const Comparison& comparison, Figure figure) {
  switch (figure) {
    case Figure::AnnualTax:
      return comparison.change.AnnualTax;
    case Figure::MonthlyTax:
      return comparison.change.MonthlyTax;
    case Figure::AnnualIncome:
      return comparison.change.AnnualIncome;
    case Figure::NetMonthlySalary:
      return comparison.change.NetMonthlySalary;
    default:
      throw std::invalid_argument("a change of year changes no input and no total");
  }
}

}  // namespace tax
