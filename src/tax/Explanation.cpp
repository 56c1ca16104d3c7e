#include "tax/Explanation.h"

#include <cmath>

#include "extended/Extended.h"

namespace tax {
namespace {

constexpr double kMoreIncome = 1000;

bool SameOutputs(const SalaryFigures& a, const SalaryFigures& b) {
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
  e.yearly = YearlyIncome(monthly);
  e.band = BandOf(e.yearly, schedule);
  e.excess = e.band ? Excess(e.yearly, *e.band) : 0;
  e.marginalPercent = e.band ? e.band->ratePercent : 0;
  if (figures.TotalTaxable > 0) e.averagePercent = figures.AnnualTax / figures.TotalTaxable * 100;
  if (e.band) {
    e.nextBand = NextBand(*e.band, schedule);
    if (e.nextBand) e.toNextBand = e.band->upTo - e.yearly;
  } else {
    e.nextBand = schedule.bands.front();
    e.toNextBand = std::max(0.0, e.nextBand->above - e.yearly);
  }
  if (const std::optional<double> more = AnnualTaxWithMore(figures.TotalTaxable, schedule))
    e.taxOnThousandMore = *more - figures.AnnualTax;
  e.roundedToRupee = RoundToRupee(figures.AnnualTax);
  return e;
}

}  // namespace tax
