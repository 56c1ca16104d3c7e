#pragma once

// The working behind a calculation's figures, with the numbers the schedule itself used: the
// steps of the monthly tax as MonthlyTaxSteps took them (the band, the excess over its lower
// bound, the minimum, the surcharge), the rates, the distance to the next band, what 1,000 more
// of yearly income would cost, the annual tax rounded to the whole rupee, and whether the
// salaried table covers this income at all.

#include <optional>

#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace tax {

struct Explanation {
  const Schedule* schedule;   // the schedule that computed the figures
  SalaryFigures figures;      // the calculation explained
  double yearly;              // the yearly income the schedule taxed (the total, for whole amounts)
  TaxSteps steps;             // how the monthly tax was reached
  std::optional<Band> band;   // none where the income pays no tax
  int bandNumber;             // the band's position from 1; 0 without a band
  double excess;              // what lies above the band's lower bound; 0 without a band
  double annualByRow;         // the annual tax by the band alone, before a minimum or surcharge
  double annualMinimumRaise;  // what the minimum added to the annual tax; 0 if it did not apply
  double annualSurcharge;     // what the surcharge added to the annual tax; 0 if it did not apply
  double monthlyTaxable;      // the total divided by 12, as the net monthly salary starts from
  double marginalPercent;     // the rate on one more rupee
  std::optional<double> averagePercent;     // the annual tax in % of the total; none for no income
  std::optional<double> toNextBand;         // how much more income reaches the next band
  std::optional<Band> nextBand;             // none above the top band; the first without a band
  int nextBandNumber;                       // its position from 1; 0 without one
  std::optional<double> taxOnThousandMore;  // the annual tax that 1,000 more income adds
  double roundedToRupee;  // the annual tax to the whole rupee: under 50 paisa dropped
  bool surchargeStartsWithThousandMore;      // 1,000 more income crosses the surcharge threshold
  std::optional<double> otherIncomePercent;  // Other's share of the total, where it is so large
                                             // that the salaried table may not apply
};

// Explains a calculation: `figures` as Calculate left them with `schedule`. None where the
// outputs do not follow from the inputs, as after an overflow that left them stale.
std::optional<Explanation> Explain(const SalaryFigures& figures, const Schedule& schedule);

// To the whole rupee as tax is assessed: a fraction under 0.50 is dropped, 0.50 or more counts
// as one rupee (halves away from zero).
//   RoundToRupee(212100.49) == 212100     RoundToRupee(82500.5) == 82501
double RoundToRupee(double amount);

}  // namespace tax
