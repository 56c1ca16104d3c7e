#pragma once

// The same seven inputs computed by two years' schedules, and what changed: each change is this
// year's figure minus the other year's, the exact difference of the two doubles rounded once to
// double (no rounding to cents of its own), so that it is the difference of the figures shown.
//   the monthly salary 1,000,000 in 2026-27 against 2025-26:
//   Compare(inputs, 2026-27, 2025-26).change.AnnualTax == 3,174,000 − 3,685,290 == −511,290

#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace tax {

// The figures that a change of year changes, by the names of their fields.
struct FigureChange {
  double AnnualTax;
  double MonthlyTax;
  double AnnualIncome;
  double NetMonthlySalary;
};

struct Comparison {
  SalaryFigures figures;  // by `year`
  SalaryFigures other;    // by `other`
  FigureChange change;    // figures − other
};

// The figures whose change a comparison gives, in the order a payroll's columns list them.
inline constexpr Figure kChangedFigures[] = {Figure::AnnualTax, Figure::MonthlyTax,
                                             Figure::AnnualIncome, Figure::NetMonthlySalary};

// Computes `inputs` (their results are ignored) by both years; throws as Calculate does where
// the total overflows.
Comparison Compare(const SalaryFigures& inputs, const Schedule& year, const Schedule& other);

// A figure's change by its field: ChangeOf(c, Figure::MonthlyTax) == c.change.MonthlyTax.
double ChangeOf(const Comparison& comparison, Figure figure);

}  // namespace tax
