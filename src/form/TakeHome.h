#pragma once

// The take-home mode of the form: the net monthly salary wanted, typed in a field of its own by
// the rules of every input, and the monthly salary that gives it, found by solve::SalaryFor with
// the form's six extras and year and written into the form's monthly salary, so that every field
// and the working show that salary's figures. Each change of the target, the extras or the year
// finds the salary again, keystroke by keystroke as the figures follow the inputs. Meanwhile the
// monthly salary is the search's: a front-end does not let it be typed.
//   CalculatorForm form(symbols, *tax::FindTaxYear("2025-26").schedule);
//   TakeHome takeHome(symbols, form);       // the target starts at the net shown, 0.00
//   takeHome.FocusIn(true);
//   takeHome.Edit(form, [](field::FieldModel& f) { return f.Type("100000"); });
//   // form.Field(tax::Figure::MonthlySalary).Value() == 100561.80, and with English symbols
//   // takeHome.Salary() == "100,561.80", takeHome.Proof() ==
//   //   "100,561.80 a month takes home 100,000.00; 100,561.79 takes home 99,999.99"

#include <string>
#include <vector>

#include "amount/Amount.h"
#include "field/FieldModel.h"
#include "form/CalculatorForm.h"

namespace form {

class TakeHome {
 public:
  // The field that a search writes its salary into; the mode starts from the net the form shows
  // and finds its salary at once (the smallest salary with that net, which may be below the
  // salary typed).
  static constexpr tax::Figure kFound = tax::Figure::MonthlySalary;
  TakeHome(const amount::NumberSymbols& symbols, CalculatorForm& form);

  const field::FieldModel& Target() const { return target_; }

  // Runs one operation on the target's model, then finds the salary for the target as it now
  // reads (the text as typed while it is edited). Refused while the form has a report due.
  template <class Operation>
  Reaction Edit(CalculatorForm& form, Operation operation) {
    if (form.ReportPending()) return {.refused = true};
    return React(form, operation(target_));
  }
  void FocusIn(bool selectAll) { target_.FocusIn(selectAll); }
  // Leaving the target confirms an edit under way, unless the focus went to another window.
  Reaction FocusOut(CalculatorForm& form, bool confirm);
  // The form's report was shown: a target refused as invalid has its whole text selected.
  void ReportShown();
  void ChangeSymbols(const amount::NumberSymbols& symbols);

  // Finds the salary again, as after a change of the extras or the year.
  Reaction Follow(CalculatorForm& form);

  // The form's own events in this mode: the monthly salary is the search's and takes no edit;
  // a change of an extra, of the year, or an extra confirmed on leaving it finds the salary again.
  template <class Operation>
  Reaction EditForm(CalculatorForm& form, tax::Figure figure, Operation operation) {
    if (figure == kFound) return {.refused = true};
    return Followed(form, form.Edit(figure, operation));
  }
  Reaction LeaveForm(CalculatorForm& form, tax::Figure figure, bool confirm) {
    return Followed(form, form.FocusOut(figure, confirm));
  }
  Reaction ChooseSchedule(CalculatorForm& form, const tax::Schedule& schedule) {
    return Followed(form, form.ChooseSchedule(schedule));
  }

  // What the last search found, in the target's symbols: the salary to the paisa, the proof (its
  // net and that of 0.01 less, which falls short), and the ranges of higher salaries that fall
  // short again ("Above it, every salary from 833,333.34 to 865,843.41 a month takes home
  // less."); or why no salary reaches the target (Salary() then empty, and the form keeps
  // the salary it had).
  const std::string& Salary() const { return salary_; }
  const std::string& Proof() const { return proof_; }
  const std::vector<std::string>& Shortfalls() const { return shortfalls_; }
  const std::string& Refusal() const { return refusal_; }
  // Where there is a refusal, the form's salary and figures are the last search's, not the
  // target's: a front-end shows them empty rather than beside the refusal.
  bool FiguresStale() const { return !refusal_.empty(); }
  // What the mode takes from the rest of the page or window.
  static constexpr const char* kHint =
      "The yearly extras and the tax year chosen apply; the monthly salary is the one found. The "
      "net monthly salary includes a twelfth of the yearly extras.";
  static constexpr const char* kTypeTheTakeHome =
      "Type the take-home you want: the net monthly salary, which includes a twelfth of the "
      "yearly extras";

 private:
  Reaction React(CalculatorForm& form, field::Outcome outcome);
  Reaction Followed(CalculatorForm& form, Reaction reaction);
  std::string Shown(double amount) const;
  std::string BelowTheCliff(const CalculatorForm& form, double salary) const;

  field::FieldModel target_;
  bool reportedInvalid_ = false;
  std::string salary_;
  std::string proof_;
  std::vector<std::string> shortfalls_;
  std::string refusal_;
};

}  // namespace form
