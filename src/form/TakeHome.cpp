#include "form/TakeHome.h"

#include <fmt/format.h>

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
  // A salary that differs only in its paisa shows the same whole rupees, so the field reports no
  // change: the figures are recalculated whatever it shows.
  const Reaction set =
      form.Edit(kFound, [&](field::FieldModel& f) { return f.SetValue(answer.salary); });
  if (set.refused || !set.error.empty()) return set;
  return form.Hold(form.Recalculate());
}

}  // namespace form
