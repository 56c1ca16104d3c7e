#pragma once

// The working behind a calculation's figures, with the numbers the schedule itself used: the
// band, the excess over its lower bound, the rates, the distance to the next band, what 1,000
// more of yearly income would cost, and the annual tax rounded to the whole rupee.

#include <optional>

#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace tax {

struct Explanation {
  const Schedule* schedule;  // the schedule that computed the figures
  SalaryFigures figures;     // the calculation explained
  double yearly;             // the yearly income the schedule taxed (the total, for whole amounts)
  std::optional<Band> band;  // none where the income pays no tax
  double excess;             // what lies above the band's lower bound; 0 without a band
  double monthlyTaxable;     // the total divided by 12, as the net monthly salary starts from
  double marginalPercent;    // the rate on one more rupee
  std::optional<double> averagePercent;     // the annual tax in % of the total; none for no income
  std::optional<double> toNextBand;         // how much more income reaches the next band
  std::optional<Band> nextBand;             // none above the top band; the first without a band
  std::optional<double> taxOnThousandMore;  // the annual tax that 1,000 more income adds
  double roundedToRupee;  // the annual tax to the whole rupee: under 50 paisa dropped
};

// Explains a calculation: `figures` as Calculate left them with `schedule`. None where the
// outputs do not follow from the inputs, as after an overflow that left them stale.
std::optional<Explanation> Explain(const SalaryFigures& figures, const Schedule& schedule);

// To the whole rupee as tax is assessed: a fraction under 0.50 is dropped, 0.50 or more counts
// as one rupee (halves away from zero).
//   RoundToRupee(212100.49) == 212100     RoundToRupee(82500.5) == 82501
double RoundToRupee(double amount);

}  // namespace tax
