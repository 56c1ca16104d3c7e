#pragma once

// The calculator's twelve fields and how they hang together, apart from any toolkit: a change of
// an input's text recalculates the five results, an edit that reaches a field without the focus
// is confirmed at once, and an overflow or a refused confirmation becomes the text of an error
// box. One error box at a time: until the front-end has shown it, every edit is refused. An edit
// from elsewhere (an assistive tool, a script) first settles the edit under way in the focused
// field, so that no field is left holding text it has not confirmed. A front-end tells the form
// which field has the focus, forwards each event to one field's model through Edit, shows the
// fields' texts, and shows the error box when the reaction carries one, then calls ReportShown:
//   CalculatorForm form(symbols);                     // every field shows 0
//   form.FocusIn(tax::Figure::Gratuity, true);        // the whole "0" selected
//   form.Edit(tax::Figure::Gratuity, [](field::FieldModel& f) { return f.Type("1400001"); });
//   // form.Field(tax::Figure::AnnualTax).Text() == "82,500.13" with English symbols
//   form.Edit(tax::Figure::Eid, [](field::FieldModel& f) { return f.Replace(0, 1, "x"); });
//   // Eid has no focus, so it is confirmed at once: .outcome.invalid, .error is the invalid
//   // input box's text, .at is Eid; until form.ReportShown() every edit is .refused, and then
//   // Eid's "x" is selected for the user to correct
// The tax year is part of the form's state: 2013-14 until another is chosen, which keeps every
// input as typed and recalculates at once:
//   form.ChooseSchedule(*tax::FindTaxYear("2025-26").schedule);  // .outcome.changed
//   // form.Schedule().taxYear == "2025-26"; choosing it again changes nothing

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "amount/Amount.h"
#include "field/FieldModel.h"
#include "tax/Explanation.h"
#include "tax/SalaryFigures.h"

namespace form {

inline constexpr std::size_t kFieldCount = tax::kFigureCount;

// The name of the field that shows a figure, as front-ends name their elements: its key with an
// "e" before it, "eOverTime".
const char* FieldName(tax::Figure figure);
// The caption beside the field, with its colon; the total's asterisk points to the footnote.
std::string Label(tax::Figure figure);
// The seven inputs take typing; the total and the four results are read-only.
using tax::IsInput;

// What a front-end does after an event: the field's outcome, and the text of an error box to
// show (with kApplicationName as its caption), empty for none.
struct Reaction {
  field::Outcome outcome{};
  std::string error{};
  std::optional<tax::Figure> at{};  // where the box returns the focus: a field refused as invalid
  bool refused = false;             // the edit was not taken: the field shows its text as it was
};

class CalculatorForm {
 public:
  // Every field starts at 0, as the window opens; no field has the focus yet.
  explicit CalculatorForm(const amount::NumberSymbols& symbols,
                          const tax::Schedule& schedule = tax::SalarySchedule());

  const tax::Schedule& Schedule() const { return *schedule_; }
  // Computes by another year's schedule from now on: every input keeps its text, an edit under
  // way included, and the results are recalculated at once (an overflow's box comes back as from
  // an edit). The year already chosen changes nothing; while a report is due it is refused.
  Reaction ChooseSchedule(const tax::Schedule& schedule);
  const field::FieldModel& Field(tax::Figure figure) const {
    return fields_[static_cast<std::size_t>(figure)];
  }

  // Runs one operation on a field's model, then reacts to its outcome:
  //   form.Edit(tax::Figure::Gratuity, [](field::FieldModel& f) { return f.Type("7"); });
  template <class Operation>
  Reaction Edit(tax::Figure figure, Operation operation) {
    if (reportPending_) return {.refused = true};
    return React(figure, operation(Model(figure)));
  }

  // The field got the keyboard focus; arriving by keyboard selects its whole text.
  void FocusIn(tax::Figure figure, bool selectAll);
  // The field lost the focus. Leaving it confirms an edit under way; switching to another window
  // or opening a menu (`confirm` false) leaves the edit as it is.
  Reaction FocusOut(tax::Figure figure, bool confirm);
  std::optional<tax::Figure> Focused() const { return focused_; }

  // New number symbols for every field.
  void ChangeSymbols(const amount::NumberSymbols& symbols);

  // The amounts as the calculation reads them: the text as typed for a field being edited.
  tax::SalaryFigures Shown() const;
  // The working behind the shown figures; none where they are stale after an overflow.
  std::optional<tax::Explanation> Explanation() const;

  // Recalculates the results from the inputs as they stand, as every change of an input does;
  // the reaction carries the error box's text when the calculation fails.
  Reaction Recalculate();

  // An error box is due and not yet shown; every edit is refused meanwhile.
  bool ReportPending() const { return reportPending_; }
  // The front-end showed the box: edits are taken again, and a field refused as invalid has its
  // whole text selected.
  void ReportShown();
  // A reaction from beside the fields (the take-home target): its error box, where it has one,
  // holds every edit until it is shown, as a field's own does.
  Reaction Hold(Reaction reaction);

 private:
  field::FieldModel& Model(tax::Figure figure) { return fields_[static_cast<std::size_t>(figure)]; }
  Reaction React(tax::Figure figure, field::Outcome outcome);

  const tax::Schedule* schedule_;
  std::vector<field::FieldModel> fields_;
  std::optional<tax::Figure> focused_;
  bool reportPending_ = false;
  std::optional<tax::Figure> reportAt_;
};

}  // namespace form
