/*
 * Turns what happened in one field into what the whole form must do. An edit has already run on
 * its field's model when React gets the outcome. React settles and confirms where needed, has
 * Recalculate pass the fields to tax::Calculate through an adapter, and ends in Hold, which
 * records whether an error box is due. While one is due, edits and a change of year are refused,
 * until ReportShown clears it.
 */
#include "form/CalculatorForm.h"

#include <array>
#include <exception>
#include <string>

#include "form/FieldFormats.h"
#include "form/Messages.h"

namespace form {
namespace {

// The fields as the set of amounts that tax::Calculate reads and writes.
class FieldFigures final : public tax::FigureSet {
 public:
  explicit FieldFigures(std::vector<field::FieldModel>& fields) : fields_(fields) {}
  double Read(tax::Figure figure) override { return At(figure).Value(); }
  // Writes straight to the model rather than through Edit, so storing a result never starts
  // another recalculation.
  void Write(tax::Figure figure, double amount) override { At(figure).SetValue(amount); }

 private:
  field::FieldModel& At(tax::Figure figure) { return fields_[static_cast<std::size_t>(figure)]; }
  std::vector<field::FieldModel>& fields_;
};

// Both outcomes' effects, for a reaction that ran two operations.
field::Outcome Both(const field::Outcome& first, const field::Outcome& then) {
  return {first.changed || then.changed, first.beep || then.beep, first.invalid || then.invalid};
}

}  // namespace

const char* FieldName(tax::Figure figure) {
  // Static because callers keep only the c_str() pointer, which must outlive the call.
  static const std::array<std::string, kFieldCount> kNames = [] {
    std::array<std::string, kFieldCount> names;
    for (const tax::Figure f : tax::kFigures)
      names[static_cast<std::size_t>(f)] = std::string("e") + Key(f);
    return names;
  }();
  return kNames[static_cast<std::size_t>(figure)].c_str();
}

std::string Label(tax::Figure figure) {
  return std::string(Caption(figure)) + (figure == tax::Figure::TotalTaxable ? ":*" : ":");
}

CalculatorForm::CalculatorForm(const amount::NumberSymbols& symbols, const tax::Schedule& schedule)
    : schedule_(&schedule) {
  fields_.reserve(kFieldCount);
  for (const tax::Figure figure : tax::kFigures) {
    fields_.emplace_back(DisplayFormat(figure), symbols, !IsInput(figure));
    fields_.back().SetValue(0);
  }
}

void CalculatorForm::FocusIn(tax::Figure figure, bool selectAll) {
  focused_ = figure;
  Model(figure).FocusIn(selectAll);
}

Reaction CalculatorForm::FocusOut(tax::Figure figure, bool confirm) {
  // Cleared only if this field still holds the focus, so a FocusIn of the next field that arrives
  // first is not undone.
  if (focused_ == figure) focused_.reset();
  if (!confirm || reportPending_) return {};
  return React(figure, Model(figure).Confirm());
}

void CalculatorForm::ReportShown() {
  reportPending_ = false;
  if (reportAt_) Model(*reportAt_).SelectAll();
  reportAt_.reset();
}

Reaction CalculatorForm::Hold(Reaction reaction) {
  // Overwrites whatever was pending: a reaction without an error also clears an earlier report.
  reportPending_ = !reaction.error.empty();
  reportAt_ = reaction.at;
  return reaction;
}

void CalculatorForm::ChangeSymbols(const amount::NumberSymbols& symbols) {
  for (field::FieldModel& field : fields_) field.ChangeSymbols(symbols);
}

tax::SalaryFigures CalculatorForm::Shown() const {
  tax::SalaryFigures figures{};
  for (const tax::Figure figure : tax::kFigures)
    tax::AmountOf(figures, figure) = Field(figure).Value();
  return figures;
}

std::optional<tax::Explanation> CalculatorForm::Explanation() const {
  return tax::Explain(Shown(), *schedule_);
}

Reaction CalculatorForm::ChooseSchedule(const tax::Schedule& schedule) {
  if (reportPending_) return {.refused = true};
  // Schedules are compared by address, not by content. The form keeps only the pointer, so the
  // schedule must outlive its use here.
  if (&schedule == schedule_) return {};
  schedule_ = &schedule;
  Reaction reaction = Recalculate();
  reaction.outcome.changed = true;
  return Hold(std::move(reaction));
}

Reaction CalculatorForm::React(tax::Figure figure, field::Outcome outcome) {
  if (outcome.changed && focused_ != figure && Field(figure).IsEditing()) {
    // An edit from elsewhere (an assistive tool, a script). The edit under way in the focused
    // field is settled first; if that is refused, so is this edit, which is taken back.
    if (focused_ && Field(*focused_).IsEditing()) {
      const tax::Figure settling = *focused_;
      // Recurses one level at most: the settled field is the focused one, so the inner call skips
      // this branch.
      const Reaction settled = React(settling, Model(settling).Confirm());
      if (!settled.error.empty()) {
        Model(figure).Undo();
        // Returned without Hold, because the inner React has already recorded the report, and it
        // concerns the settled field, not this one.
        return {.outcome = {}, .error = settled.error, .at = settled.at, .refused = true};
      }
    }
    // A field without the focus is never left, so its edit is confirmed at once.
    outcome = Both(outcome, Model(figure).Confirm());
  }
  Reaction reaction{outcome, {}};
  if (outcome.changed && IsInput(figure)) reaction.error = Recalculate().error;
  // Comes after the recalculation so that a refused confirmation replaces a calculation error: one
  // box is shown, and it names the field to correct.
  if (outcome.invalid) {
    reaction.error = ErrorBoxText(kInvalidInputMessage);
    reaction.at = figure;
  }
  return Hold(std::move(reaction));
}

Reaction CalculatorForm::Recalculate() {
  FieldFigures figures(fields_);
  try {
    tax::Calculate(figures, *schedule_);
  } catch (const std::exception& error) {
    // A failed calculation becomes text and goes no further as an exception. Nothing is held here;
    // React and ChooseSchedule do that.
    return {{}, ErrorBoxText(error.what())};
  }
  return {};
}

}  // namespace form
