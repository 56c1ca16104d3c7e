#pragma once

#include <optional>

namespace tax {

// One band of the schedule: yearly incomes above `above` and up to `upTo` (inclusive; infinite
// for the top band) pay `fixed` plus `ratePercent` % of what lies above `above`.
struct Band {
  int number;  // 1 to 10
  double above;
  double upTo;
  double ratePercent;
  double fixed;
};

// Monthly income tax of a salaried individual in Pakistan, tax year 2013-14.
// The schedule is yearly, so the monthly income is taken times 12, taxed by its band and the
// yearly tax divided by 12 again. A yearly income of 400,000 or less pays nothing.
//   CalcMonthlyTax(750000.0 / 12) == 17500.0 / 12      (top of band 1)
//   CalcMonthlyTax(10000000.0 / 12) == 193750.0        (band 10: 1,425,000 + 30 % of 3,000,000)
// Throws ext::FloatingPointOverflow only where the yearly income itself overflows a double.
double CalcMonthlyTax(double monthlyIncome);

// The steps of CalcMonthlyTax, for whoever explains its result with the same numbers.
// The yearly income it taxes: the monthly income times 12, rounded to double.
double YearlyIncome(double monthlyIncome);
// The band that yearly income falls in; none at 400,000 or less.
std::optional<Band> BandOf(double yearly);
// The lowest band, the one just above the tax-free income.
Band FirstBand();
// The band above a band; none above the top one.
std::optional<Band> NextBand(const Band& band);
// What lies above the band's lower bound, rounded to double as the tax is computed from it.
double Excess(double yearly, const Band& band);

}  // namespace tax
