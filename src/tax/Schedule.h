#pragma once

#include <optional>
#include <span>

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

// A yearly tax schedule and the tax year it is for. Everything that computes or explains a tax
// takes the schedule as a value, so another year would be another value, not other code.
struct Schedule {
  const char* taxYear;          // as the title shows it: "2013-14"
  double taxFree;               // a yearly income up to this pays nothing
  std::span<const Band> bands;  // from the lowest up, numbered from 1; the top one has no limit
};

// The schedule of salaried individuals in Pakistan for the tax year 2013-14: ten bands above a
// tax-free 400,000, each band's fixed amount the tax of the full bands below it.
//   SalarySchedule().taxYear == "2013-14"     SalarySchedule().bands[9].ratePercent == 30
const Schedule& SalarySchedule();

// Monthly income tax of a salaried individual by a yearly schedule, SalarySchedule() unless
// another is given. The monthly income is taken times 12, taxed by its band and the yearly tax
// divided by 12 again.
//   CalcMonthlyTax(750000.0 / 12) == 17500.0 / 12      (top of band 1)
//   CalcMonthlyTax(10000000.0 / 12) == 193750.0        (band 10: 1,425,000 + 30 % of 3,000,000)
// Throws ext::FloatingPointOverflow only where the yearly income itself overflows a double.
double CalcMonthlyTax(double monthlyIncome);
double CalcMonthlyTax(double monthlyIncome, const Schedule& schedule);

// The steps of CalcMonthlyTax, for whoever explains its result with the same numbers.
// The yearly income it taxes: the monthly income times 12, rounded to double.
double YearlyIncome(double monthlyIncome);
// The band that yearly income falls in; none at the tax-free income or less.
std::optional<Band> BandOf(double yearly, const Schedule& schedule);
// The band above a band; none above the top one.
std::optional<Band> NextBand(const Band& band, const Schedule& schedule);
// What lies above the band's lower bound, rounded to double as the tax is computed from it.
double Excess(double yearly, const Band& band);

}  // namespace tax
