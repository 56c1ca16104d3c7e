/*
 * Builds run-time schedules, lists the incomes where their rules change, and works out monthly
 * tax. The tax path annualises the income, finds its row and takes a twelfth of that row's tax;
 * then the minimum may raise it and the surcharge scale it, with each stage recorded. The row
 * search relies on the unbounded top row that Validate demands.
 */
#include "tax/Schedule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "extended/Extended.h"

namespace tax {

OwnedSchedule::OwnedSchedule(std::string taxYear, std::string act, std::vector<Band> bands,
                             std::optional<Minimum> minimum, std::optional<Surcharge> surcharge,
                             double salaryShareAbovePercent, bool fromFile)
    : taxYear_(std::move(taxYear)), act_(std::move(act)), bands_(std::move(bands)) {
  // The view points into the members, not the moved-from parameters, so it can only be built once
  // they hold their values.
  view_ = Schedule{taxYear_.c_str(),        act_.c_str(), bands_, minimum, surcharge,
                   salaryShareAbovePercent, fromFile};
  // Row 0 marks a fault of the schedule as a whole, so the message then names no row.
  if (const ScheduleFault fault = Validate(view_))
    throw std::invalid_argument(fault.row ? "row " + std::to_string(fault.row) + ": " + fault.what
                                          : fault.what);
}

std::vector<double> RuleLimits(const Schedule& schedule) {
  std::vector<double> limits;
  for (const Band& band : schedule.bands) {
    limits.push_back(band.above);
    if (std::isfinite(band.upTo)) limits.push_back(band.upTo);
  }
  if (schedule.minimum) limits.push_back(schedule.minimum->above);
  if (schedule.surcharge) limits.push_back(schedule.surcharge->above);
  std::sort(limits.begin(), limits.end());
  // Adjoining rows share a bound, which appears twice; unique drops only adjacent equals, hence
  // the sort first.
  limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
  return limits;
}

double CalcMonthlyTax(double monthlyIncome) {
  return CalcMonthlyTax(monthlyIncome, SalarySchedule());
}

TaxSteps MonthlyTaxSteps(double monthlyIncome, const Schedule& schedule) {
  using ext::Extended;
  TaxSteps steps;
  const double yearly = (Extended(monthlyIncome) * 12.0).ToDouble();
  steps.yearly = yearly;
  if (!(yearly > TaxFree(schedule))) return steps;  // a NaN pays nothing either
  std::size_t i = 0;
  while (!(yearly <= schedule.bands[i].upTo)) ++i;  // the top row's bound is infinite
  const Band& row = schedule.bands[i];
  steps.band = i;
  const double over = (Extended(yearly) - row.above).ToDouble();
  steps.excess = over;
  double tax;
  if (row.fixed == 0) {
    tax = (Extended(over) * row.ratePercent / 100.0 / 12.0).ToDouble();
  } else {
    const double percentage = (Extended(over) * row.ratePercent / 100.0).ToDouble();
    tax = ((Extended(percentage) + row.fixed) / 12.0).ToDouble();
  }
  steps.byRow = tax;
  // The tax is already monthly, so the minimum is compared as a twelfth.
  if (schedule.minimum && yearly > schedule.minimum->above) {
    const double least = (Extended(schedule.minimum->amount) / 12.0).ToDouble();
    if (least > tax) {
      tax = least;
      steps.minimumApplied = true;
    }
  }
  steps.beforeSurcharge = tax;
  // Runs after the minimum, so a raised tax is surcharged too. In 2024-25 a yearly 12,000,000
  // turns 288,750 into 317,625; exactly 10,000,000 pays no surcharge.
  if (schedule.surcharge && yearly > schedule.surcharge->above) {
    tax = (Extended(tax) * (100.0 + schedule.surcharge->percent) / 100.0).ToDouble();
    steps.surchargeApplied = true;
  }
  steps.monthlyTax = tax;
  return steps;
}

}  // namespace tax
