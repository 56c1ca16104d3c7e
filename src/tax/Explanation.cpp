/*
 * Recomputes a finished calculation to prove that its outputs follow from its inputs, then takes
 * the monthly tax apart into band, minimum, surcharge and the distance to the next band. Explain
 * does the recomputing first and returns nothing on a mismatch or an overflow, so the later steps
 * can build on the given figures. The result keeps a pointer to the schedule, which must outlive
 * it.
 */
#include "tax/Explanation.h"

#include <cmath>

#include "extended/Extended.h"

namespace tax {
namespace {

constexpr double kMoreIncome = 1000;

bool SameOutputs(const SalaryFigures& a, const SalaryFigures& b) {
  // The comparison is exact, with no tolerance; a NaN output differs even from itself and so
  // counts as a mismatch.
  for (Figure output : kOutputs)
    if (AmountOf(a, output) != AmountOf(b, output)) return false;
  return true;
}

// The annual tax on the total plus 1,000, by Calculate itself.
std::optional<double> AnnualTaxWithMore(double total, const Schedule& schedule) {
  SalaryFigures more{};
  more.Other = total;
  more.Gratuity = kMoreIncome;
  try {
    Calculate(more, schedule);
  } catch (const ext::FloatingPointOverflow&) {
    return std::nullopt;
  }
  return more.AnnualTax;
}

}  // namespace

double RoundToRupee(double amount) {
  const double whole = std::trunc(amount);
  const double fraction = std::fabs(amount - whole);  // exact
  // copysign moves halves away from zero on both sides: 82500.5 gives 82501, and -0.5 gives -1.
  return fraction >= 0.5 ? whole + std::copysign(1.0, amount) : whole;
}

std::optional<Explanation> Explain(const SalaryFigures& figures, const Schedule& schedule) {
  SalaryFigures again = figures;
  try {
    Calculate(again, schedule);
  } catch (const ext::FloatingPointOverflow&) {
    return std::nullopt;
  }
  if (!SameOutputs(again, figures)) return std::nullopt;

  Explanation e{};
  e.schedule = &schedule;
  e.figures = figures;
  const double monthly = (ext::Extended(figures.TotalTaxable) / 12.0).ToDouble();
  e.monthlyTaxable = monthly;
  e.steps = MonthlyTaxSteps(monthly, schedule);
  e.yearly = e.steps.yearly;
  const auto annual = [](double monthlyTax) {
    return (ext::Extended(monthlyTax) * 12.0).ToDouble();
  };
  if (e.steps.band) {
    const std::size_t at = *e.steps.band;
    e.band = schedule.bands[at];
    e.bandNumber = static_cast<int>(at) + 1;
    e.excess = e.steps.excess;
    e.annualByRow = annual(e.steps.byRow);
    if (e.steps.minimumApplied)
      e.annualMinimumRaise =
          (ext::Extended(annual(e.steps.beforeSurcharge)) - e.annualByRow).ToDouble();
    // Taken as the remainder of the annual tax over the part before the surcharge, not computed
    // from the percentage.
    if (e.steps.surchargeApplied)
      e.annualSurcharge =
          (ext::Extended(figures.AnnualTax) - annual(e.steps.beforeSurcharge)).ToDouble();
    // one more rupee: the band's rate, nothing while the minimum holds, grown by the surcharge
    e.marginalPercent = e.steps.minimumApplied ? 0 : e.band->ratePercent;
    // A band rate of 35 with a surcharge of 9 gives 35 * 109 / 100 = 38.15.
    if (e.steps.surchargeApplied)
      e.marginalPercent = e.marginalPercent * (100 + schedule.surcharge->percent) / 100;
    if (at + 1 < schedule.bands.size()) {
      e.nextBand = schedule.bands[at + 1];
      e.nextBandNumber = static_cast<int>(at) + 2;
      e.toNextBand = e.band->upTo - e.yearly;
    }
  } else {
    // Without a band the first one is next, so the schedule needs at least one row.
    e.nextBand = schedule.bands.front();
    e.nextBandNumber = 1;
    e.toNextBand = std::max(0.0, e.nextBand->above - e.yearly);
  }
  if (figures.TotalTaxable > 0) e.averagePercent = figures.AnnualTax / figures.TotalTaxable * 100;
  if (const std::optional<double> more = AnnualTaxWithMore(figures.TotalTaxable, schedule))
    e.taxOnThousandMore = *more - figures.AnnualTax;
  // An income exactly at the threshold is still below the surcharge: with 10,000,000 as the limit,
  // 10,000,000 sets this, while 9,999,000 only reaches the limit and does not.
  e.surchargeStartsWithThousandMore = schedule.surcharge && e.yearly <= schedule.surcharge->above &&
                                      e.yearly + kMoreIncome > schedule.surcharge->above;
  if (figures.TotalTaxable > 0) {
    const double share = figures.Other / figures.TotalTaxable * 100;
    // With a salary share of 75, Other is reported from 25 % of the total upward, 25 included.
    if (share >= 100 - schedule.salaryShareAbovePercent) e.otherIncomePercent = share;
  }
  e.roundedToRupee = RoundToRupee(figures.AnnualTax);
  return e;
}

}  // namespace tax
