#include "form/TakeHome.h"

#include <fmt/format.h>

#include <cmath>

#include "form/FieldFormats.h"
#include "form/Messages.h"
#include "solve/SalaryFor.h"

namespace form {
namespace {

constexpr tax::Figure kTargetFigure = tax::Figure::NetMonthlySalary;

}  // namespace

TakeHome::TakeHome(const amount::NumberSymbols& symbols, CalculatorForm& form)
    : target_(DisplayFormat(kTargetFigure), symbols) {
  target_.SetValue(form.Field(kTargetFigure).Value());
  Follow(form);
}

Reaction TakeHome::FocusOut(CalculatorForm& form, bool confirm) {
  if (!confirm || form.ReportPending()) return {};
  return React(form, target_.Confirm());
}

void TakeHome::ReportShown() {
  if (reportedInvalid_) target_.SelectAll();
  reportedInvalid_ = false;
}

void TakeHome::ChangeSymbols(const amount::NumberSymbols& symbols) {
  target_.ChangeSymbols(symbols);
}

Reaction TakeHome::React(CalculatorForm& form, field::Outcome outcome) {
  if (outcome.invalid) {
    reportedInvalid_ = true;
    Reaction reaction{.outcome = outcome, .error = ErrorBoxText(kInvalidInputMessage)};
    return form.Hold(std::move(reaction));
  }
  if (!outcome.changed) return {.outcome = outcome};
  Reaction reaction = Follow(form);
  reaction.outcome = outcome;
  return reaction;
}

Reaction TakeHome::Followed(CalculatorForm& form, Reaction reaction) {
  if (reaction.outcome.changed && reaction.error.empty()) Follow(form);
  return reaction;
}

std::string TakeHome::Shown(double amount) const {
  return amount::FormatAmount(amount, DisplayFormat(kTargetFigure), target_.Symbols());
}

// The other side of the surcharge's cliff: where the salary found lies just past it, the highest
// salary below the cliff takes home nearly as much, and the salaries between take home less.
//   2025-26, a take-home of 609,916.67: 865,843.44 is found, and "Below the surcharge, 833,333.33
//   a month takes home 609,916.66; every salary from 833,333.34 to 865,843.41 a month takes home
//   less than that."
std::string TakeHome::BelowTheCliff(const CalculatorForm& form, double salary) const {
  const tax::Schedule& year = form.Schedule();
  if (!year.surcharge) return "";
  const tax::SalaryFigures extras = form.Shown();
  // the highest salary to the paisa whose total does not pass the surcharge's threshold
  double cliff = std::floor((year.surcharge->above - tax::YearlyExtras(extras)) / 12 * 100) / 100;
  tax::SalaryFigures at = extras;
  for (int tries = 0; tries < 3; ++tries) {
    at.MonthlySalary = cliff;
    tax::Calculate(at, year);
    if (at.TotalTaxable <= year.surcharge->above) break;
    cliff -= 0.01;
  }
  if (!(cliff > 0) || !(salary > cliff) || !(at.TotalTaxable <= year.surcharge->above)) return "";
  const solve::Answer lower =
      solve::SalaryFor(solve::Target::kNetMonthlySalary, at.NetMonthlySalary, extras, year);
  if (!lower.error.empty() || lower.shortfalls.empty()) return "";
  const solve::Shortfall& less = lower.shortfalls.front();
  // only near the cliff, where the salary below it is the better answer to weigh
  if (salary - less.to > less.to - less.from) return "";
  return fmt::format("Below the surcharge, {} a month takes home {}; {} than that.", Shown(cliff),
                     Shown(at.NetMonthlySalary),
                     solve::ShortfallText(Shown(less.from), Shown(less.to)));
}

Reaction TakeHome::Follow(CalculatorForm& form) {
  salary_.clear();
  proof_.clear();
  shortfalls_.clear();
  refusal_.clear();
  // emptied to type another, or nothing typed yet: no search, and no salary to show
  if (target_.Text().empty() || target_.Value() == 0) {
    refusal_ = kTypeTheTakeHome;
    return {};
  }
  const solve::Answer answer = solve::SalaryFor(solve::Target::kNetMonthlySalary, target_.Value(),
                                                form.Shown(), form.Schedule());
  if (!answer.error.empty()) {
    refusal_ = "No salary: " + answer.error;
    return {};
  }
  salary_ = Shown(answer.salary);
  proof_ = fmt::format("{} a month takes home {}", salary_, Shown(answer.figures.NetMonthlySalary));
  if (answer.below)
    proof_ += fmt::format("; {} takes home {}", Shown(answer.salary - 0.01),
                          Shown(answer.below->NetMonthlySalary));
  else
    proof_ += ": the extras alone reach it";
  for (const solve::Shortfall& shortfall : answer.shortfalls)
    shortfalls_.push_back(fmt::format(
        "Above it, {}.", solve::ShortfallText(Shown(shortfall.from), Shown(shortfall.to))));
  if (std::string below = BelowTheCliff(form, answer.salary); !below.empty())
    shortfalls_.push_back(std::move(below));
  // A salary that differs only in its paisa shows the same whole rupees, so the field reports no
  // change: the figures are recalculated whatever it shows.
  const Reaction set =
      form.Edit(kFound, [&](field::FieldModel& f) { return f.SetValue(answer.salary); });
  if (set.refused || !set.error.empty()) return set;
  return form.Hold(form.Recalculate());
}

}  // namespace form
