// The browser page's view of the calculator form: the page forwards each event of an input
// element here and shows what comes back. Every rule is the core's; this layer only converts
// positions, which the page counts in UTF-16 code units and the models in bytes of UTF-8.
#include <emscripten/bind.h>

#include <fmt/format.h>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "amount/Utf8.h"
#include "explain/ExplainText.h"
#include "explain/TaxChart.h"
#include "explain/YearComparison.h"
#include "field/EditHistory.h"
#include "form/CalculatorForm.h"
#include "form/FieldFormats.h"
#include "form/Messages.h"
#include "form/Share.h"
#include "form/TakeHome.h"
#include "schedule/ScheduleFile.h"
#include "tax/Compare.h"
#include "tax/Explanation.h"
#include "tax/TaxYears.h"

namespace {

using amount::utf8::OffsetOfUtf16;
using amount::utf8::Utf16Length;
using field::FieldModel;
using form::Reaction;

// What the page does after an event: show the fields again, beep, show an error box and then
// call reportShown, with the focus back in field `at` where it is not -1.
struct PageReaction {
  bool changed = false;
  bool beep = false;
  bool invalid = false;
  std::string error;
  int at = -1;
  bool refused = false;
};

PageReaction ForPage(const Reaction& r) {
  return {r.outcome.changed,
          r.outcome.beep,
          r.outcome.invalid,
          r.error,
          r.at ? static_cast<int>(*r.at) : -1,
          r.refused};
}

amount::NumberSymbols Symbols(std::string grouping, std::string decimal, int currencyDecimals) {
  return {std::move(grouping), std::move(decimal), currencyDecimals};
}

class WebForm {
 public:
  WebForm(std::string grouping, std::string decimal, int currencyDecimals)
      : symbols_(Symbols(std::move(grouping), std::move(decimal), currencyDecimals)),
        form_(symbols_) {}

  static int FieldCount() { return static_cast<int>(tax::kFigureCount); }
  static int InputCount() { return static_cast<int>(tax::kInputCount); }
  // The index of the field an element is named after; -1 for no field.
  static int FieldIndex(const std::string& name) {
    for (const tax::Figure figure : tax::kFigures)
      if (name == form::FieldName(figure)) return static_cast<int>(figure);
    return -1;
  }
  static std::string Name(int i) { return form::FieldName(Figure(i)); }
  static std::string Label(int i) { return form::Label(Figure(i)); }
  static std::string Caption(int i) { return form::Caption(Figure(i)); }
  static std::string ApplicationName() { return form::kApplicationName; }
  // The years a chooser offers, newest first, by the names the title shows; the year the form
  // computes by, and its line in the working ("Tax year 2025-26, Finance Act 2025").
  static int TaxYearCount() { return static_cast<int>(tax::TaxYears().size()); }
  static std::string TaxYearName(int k) {
    const std::span<const tax::Schedule> years = tax::TaxYears();
    if (k < 0 || k >= TaxYearCount()) return "";
    return years[years.size() - 1 - static_cast<std::size_t>(k)].taxYear;
  }
  static std::string TaxYearCaption() { return form::kTaxYearCaption; }
  static std::string NoLinkForFileSchedule() { return form::kNoLinkForFileSchedule; }
  // The payroll's choice that leaves each row its own year.
  static std::string EachRowsYear() { return form::EachRowsYear(); }
  static std::string PayrollYearHint() { return form::kPayrollYearHint; }
  std::string TaxYear() const { return form_.Schedule().taxYear; }
  // The year as the title shows it after its words: "2025-26", "(schedule from file: ...)".
  std::string TitleYear() const { return form::TitleYear(form_.Schedule()); }
  // A schedule file read on this device: the form computes by it at once, and the chooser offers
  // it by FileScheduleName until another file replaces it; the reason where it is refused.
  std::string UseScheduleFile(const std::string& text, const std::string& name) {
    schedule::ScheduleRead read = schedule::ReadScheduleText(text, name);
    if (!read.schedule) return read.error;
    const Reaction reaction = takeHome_ ? takeHome_->ChooseSchedule(form_, read.schedule->View())
                                        : form_.ChooseSchedule(read.schedule->View());
    if (reaction.refused) return "an error box is still open";
    fileSchedule_ = std::move(read.schedule);  // the form no longer computes by the one before
    return reaction.error;
  }
  std::string FileScheduleName() const {
    return fileSchedule_ ? fileSchedule_->View().taxYear : "";
  }
  PageReaction ChooseFileSchedule() {
    if (!fileSchedule_) return {.refused = true};
    return ForPage(takeHome_ ? takeHome_->ChooseSchedule(form_, fileSchedule_->View())
                             : form_.ChooseSchedule(fileSchedule_->View()));
  }
  std::string TaxYearLine() const { return explain::YearLine(form_.Schedule()); }
  // Computes by the year of that name from now on, the inputs kept; a name no year has is
  // refused with the reason as the error box's text.
  PageReaction ChooseTaxYear(const std::string& name) {
    const tax::TaxYearLookup year = tax::FindTaxYear(name);
    if (!year.schedule) return {.error = form::ErrorBoxText(year.error), .refused = true};
    return ForPage(takeHome_ ? takeHome_->ChooseSchedule(form_, *year.schedule)
                             : form_.ChooseSchedule(*year.schedule));
  }

  // The take-home mode: the net monthly salary wanted is one more field, after the twelve, and
  // the monthly salary is the search's. Leaving the mode keeps the salary found.
  static int TargetIndex() { return FieldCount(); }
  static std::string TargetCaption() { return form::kTargetNetCaption; }
  static std::string TargetName() { return std::string("e") + form::kTargetNetKey; }
  bool TakeHomeOn() const { return takeHome_.has_value(); }
  void SetTakeHome(bool on) {
    if (on && !takeHome_)
      takeHome_.emplace(symbols_, form_);
    else if (!on)
      takeHome_.reset();
  }
  static std::string TakeHomeHint() { return form::TakeHome::kHint; }
  std::string FoundSalary() const { return takeHome_ ? takeHome_->Salary() : ""; }
  std::string Proof() const { return takeHome_ ? takeHome_->Proof() : ""; }
  std::string Refusal() const { return takeHome_ ? takeHome_->Refusal() : ""; }
  // Each range of higher salaries that falls short again, a line each.
  std::string Shortfalls() const {
    std::string lines;
    if (takeHome_)
      for (const std::string& line : takeHome_->Shortfalls()) lines += line + "\n";
    return lines;
  }

  // Another year beside the chosen one: its figures and the changes, for the four figures a year
  // changes, by their field's index; "" compares with none. A name no year has is refused with
  // the reason.
  static std::string CompareCaption() { return form::kCompareYearCaption; }
  std::string CompareWith(const std::string& name) {
    if (name.empty()) {
      compareWith_ = nullptr;
      return "";
    }
    const tax::TaxYearLookup year = tax::FindTaxYear(name);
    if (!year.schedule) return year.error;
    if (year.schedule == &form_.Schedule())
      return std::string(year.schedule->taxYear) +
             " is the year chosen: a year is not compared "
             "with itself";
    compareWith_ = year.schedule;
    return "";
  }
  std::string ComparedYear() const { return compareWith_ ? compareWith_->taxYear : ""; }
  static int ChangedCount() { return static_cast<int>(std::size(tax::kChangedFigures)); }
  static int ChangedField(int k) {
    return static_cast<int>(
        tax::kChangedFigures[static_cast<std::size_t>(k) % std::size(tax::kChangedFigures)]);
  }
  // Each call computes the comparison afresh from the inputs as they stand.
  std::string ComparedFigure(int k) const { return Compared(k, &explain::ComparedFigure::other); }
  std::string ComparedChange(int k) const { return Compared(k, &explain::ComparedFigure::change); }
  std::string ComparedInWords(int k) const {
    return Compared(k, &explain::ComparedFigure::inWords);
  }
  std::string ChangeCaption() const {
    return compareWith_ ? explain::ChangeCaption(form_.Schedule().taxYear, compareWith_->taxYear)
                        : "";
  }
  std::string WhatChanged() const {
    const explain::YearComparison c = Comparison();
    return c.error.empty() ? c.whatChanged : c.error;
  }

  // The chart of the figures against the monthly salary, for the year and the one compared
  // with: DrawChart computes it from the inputs as they stand, the others give its parts.
  void DrawChart() {
    chart_ = explain::TaxChart(form_.Shown(), form_.Schedule(), compareWith_, symbols_);
  }
  std::string ChartSvg() const { return chart_.svg; }
  std::string ChartTable() const { return chart_.table; }
  std::string ChartSummary() const { return chart_.summary; }

  std::string Text(int i) const {
    // the salary found, to the paisa its field's whole rupees would hide
    if (takeHome_ && !IsTarget(i) && Figure(i) == form::TakeHome::kFound)
      return takeHome_->Salary();
    // beside a refused target, the figures are the last search's: not shown
    if (takeHome_ && takeHome_->FiguresStale() && !IsTarget(i) &&
        static_cast<std::size_t>(Figure(i)) >= tax::kInputCount)
      return "";
    return Model(i).Text();
  }
  bool IsReadOnly(int i) const {
    return Model(i).IsReadOnly() || (takeHome_ && Figure(i) == form::TakeHome::kFound);
  }
  int SelectionStart(int i) const { return Position(i, Model(i).SelectionStart()); }
  int SelectionEnd(int i) const { return Position(i, Model(i).SelectionEnd()); }
  bool CaretAtStart(int i) const { return Model(i).Caret() < Model(i).Anchor(); }

  void ChangeSymbols(std::string grouping, std::string decimal, int currencyDecimals) {
    symbols_ = Symbols(std::move(grouping), std::move(decimal), currencyDecimals);
    form_.ChangeSymbols(symbols_);
    if (takeHome_) takeHome_->ChangeSymbols(symbols_);
  }

  // How a computed figure was worked out, in the page's characters: the window's tooltip.
  std::string Working(int i) const {
    return explain::FigureWorking(form_.Explanation(), Figure(i), symbols_);
  }
  // The whole calculation as the window's "Copy calculation" gives it.
  std::string CalculationText(const std::string& version) const {
    return Calculation(version).text;
  }
  std::string CalculationHtml(const std::string& version) const {
    return Calculation(version).html;
  }

  // The seven inputs and the year as a link's fragment, and a fragment back into the form: the
  // year chosen, then each input given its amount as a paste would and confirmed. A fragment
  // that is not wholly right fills nothing; the reason comes back.
  // None for a schedule from a file, which no link carries (kNoLinkForFileSchedule says so).
  std::string ShareFragment() const {
    if (form_.Schedule().fromFile) return "";
    return form::ShareFragment(
        form_.Shown(), form_.Schedule(),
        takeHome_ ? std::optional(takeHome_->Target().Value()) : std::nullopt, compareWith_);
  }
  // What the page says of a link it could not read; "" for the reason stands for a broken %
  // escape, which the page finds before the form sees the fragment.
  static std::string LinkRefusal(const std::string& reason) {
    return form::LinkRefusal(reason.empty() ? form::kBrokenPercentEscape : reason);
  }
  std::string LinkNote() const { return linkNote_; }
  static std::string QueryNotRead() { return form::kQueryNotRead; }
  std::string FillFromFragment(const std::string& fragment) {
    const form::SharedInputs shared = form::ReadShareFragment(fragment);
    if (!shared.error.empty()) return shared.error;
    linkNote_ = form::IgnoredKeysNote(shared.ignored);
    // A link whose figures overflow fills nothing, as one with a bad amount: no field is left
    // beside results that are not its own.
    tax::SalaryFigures figures{};
    for (std::size_t k = 0; k < tax::kInputCount; ++k)
      tax::AmountOf(figures, tax::kInputs[k]) = shared.inputs[k];
    try {
      tax::Calculate(figures, *shared.schedule);
    } catch (const std::exception& error) {
      return form::ErrorBoxText(error.what());
    }
    takeHome_.reset();
    compareWith_ = shared.compareWith;
    form_.ChooseSchedule(*shared.schedule);  // the inputs' confirmations below recalculate
    for (std::size_t k = 0; k < tax::kInputCount; ++k)
      if (std::string error = Fill(static_cast<int>(k), shared.inputs[k]); !error.empty())
        return error;
    if (shared.targetNet) {
      SetTakeHome(true);
      return Fill(TargetIndex(), *shared.targetNet);
    }
    return "";
  }

  // The element's selection, read before every event so that the model edits where the user
  // sees the caret.
  void Select(int i, int anchor, int caret) {
    Edit(i, [&](FieldModel& f) {
      f.Select(Offset(f, anchor), Offset(f, caret));
      return field::Outcome{};
    });
  }
  void FocusIn(int i, bool selectAll) {
    if (IsTarget(i))
      takeHome_->FocusIn(selectAll);
    else
      form_.FocusIn(Figure(i), selectAll);
  }
  // The error box of the last reaction was shown and closed.
  void ReportShown() {
    form_.ReportShown();
    if (takeHome_) takeHome_->ReportShown();
  }
  // The element lost the focus: to another element, which confirms an edit under way, or to
  // another window, which leaves it as it is.
  PageReaction Leave(int i, bool confirm) {
    if (IsTarget(i)) return ForPage(takeHome_->FocusOut(form_, confirm));
    return ForPage(takeHome_ ? takeHome_->LeaveForm(form_, Figure(i), confirm)
                             : form_.FocusOut(Figure(i), confirm));
  }

  PageReaction Type(int i, const std::string& characters) {
    return Edit(i, [&](FieldModel& f) { return f.Type(characters); });
  }
  PageReaction TypeOver(int i, int start, int end, const std::string& characters) {
    return Edit(
        i, [&](FieldModel& f) { return f.TypeOver(Offset(f, start), Offset(f, end), characters); });
  }
  PageReaction Replace(int i, int start, int end, const std::string& text) {
    return Edit(i,
                [&](FieldModel& f) { return f.Replace(Offset(f, start), Offset(f, end), text); });
  }
  // The element's text after an edit the browser made itself (word deletion, cut, and whatever
  // else it may add): taken as the one replacement between the model's text and it.
  PageReaction Edited(int i, const std::string& text, int changeFrom) {
    return Edit(i, [&](FieldModel& f) {
      const field::Edit edit = field::Difference(f.Text(), text, Offset(f, changeFrom));
      return f.Replace(edit.at, edit.at + edit.removed.size(), edit.inserted);
    });
  }
  PageReaction DeleteBackward(int i) {
    return Edit(i, [](FieldModel& f) { return f.DeleteBackward(); });
  }
  PageReaction DeleteForward(int i) {
    return Edit(i, [](FieldModel& f) { return f.DeleteForward(); });
  }
  PageReaction Undo(int i) {
    return Edit(i, [](FieldModel& f) { return f.Undo(); });
  }
  PageReaction Redo(int i) {
    return Edit(i, [](FieldModel& f) { return f.Redo(); });
  }
  // Enter, or leaving the field: the model confirms an edit under way in a writable field and
  // ignores the rest.
  PageReaction Confirm(int i) {
    return Edit(i, [](FieldModel& f) { return f.Confirm(); });
  }
  // Escape: the model abandons an edit under way.
  PageReaction Abandon(int i) {
    return Edit(i, [](FieldModel& f) { return f.Abandon(); });
  }

 private:
  static tax::Figure Figure(int i) {
    return static_cast<tax::Figure>(i < 0 || i >= FieldCount() ? 0 : i);
  }
  bool IsTarget(int i) const { return takeHome_ && i == TargetIndex(); }
  const FieldModel& Model(int i) const {
    return IsTarget(i) ? takeHome_->Target() : form_.Field(Figure(i));
  }
  static std::size_t Offset(const FieldModel& f, int position) {
    return OffsetOfUtf16(f.Text(), position < 0 ? 0 : static_cast<std::size_t>(position));
  }
  int Position(int i, std::size_t offset) const {
    return static_cast<int>(Utf16Length(std::string_view(Model(i).Text()).substr(0, offset)));
  }
  template <class Operation>
  PageReaction Edit(int i, Operation operation) {
    if (i == TargetIndex() && !takeHome_) return {.refused = true};
    if (IsTarget(i)) return ForPage(takeHome_->Edit(form_, operation));
    return ForPage(takeHome_ ? takeHome_->EditForm(form_, Figure(i), operation)
                             : form_.Edit(Figure(i), operation));
  }
  // A link's amount given to a field as a paste would, and confirmed; the error where it fails.
  std::string Fill(int i, double amount) {
    std::string text = fmt::format("{}", amount);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
      text.replace(point, 1, symbols_.decimal);
    PageReaction done = Edit(i, [&](FieldModel& f) {
      f.FocusIn(true);
      return f.Replace(0, f.Text().size(), text);
    });
    if (done.error.empty()) done = Edit(i, [](FieldModel& f) { return f.Confirm(); });
    if (done.error.empty()) return "";
    ReportShown();  // said in the page's status, not in a box
    return done.error;
  }
  std::string Compared(int k, std::string explain::ComparedFigure::*part) const {
    const explain::YearComparison c = Comparison();
    const auto at = static_cast<std::size_t>(k);
    return k >= 0 && at < c.figures.size() ? c.figures[at].*part : "";
  }
  explain::YearComparison Comparison() const {
    if (!compareWith_) return {};
    return explain::CompareYears(form_.Shown(), form_.Schedule(), *compareWith_, symbols_);
  }
  explain::Calculation Calculation(const std::string& version) const {
    std::array<std::string, tax::kFigureCount> shown;
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = Model(static_cast<int>(i)).Text();
    const explain::YearComparison compared = Comparison();
    return explain::WholeCalculation(shown, form_.Schedule(), form_.Explanation(), symbols_,
                                     version, compareWith_ ? &compared : nullptr,
                                     compareWith_ ? compareWith_->taxYear : "");
  }

  amount::NumberSymbols symbols_;
  form::CalculatorForm form_;
  std::optional<form::TakeHome> takeHome_;
  const tax::Schedule* compareWith_ = nullptr;
  std::string linkNote_;  // what the last link read held that the page passed over
  explain::Chart chart_;
  std::unique_ptr<tax::OwnedSchedule> fileSchedule_;  // the form may compute by it
};

}  // namespace

EMSCRIPTEN_BINDINGS(nvcalc) {
  using emscripten::class_;
  emscripten::value_object<PageReaction>("PageReaction")
      .field("changed", &PageReaction::changed)
      .field("beep", &PageReaction::beep)
      .field("invalid", &PageReaction::invalid)
      .field("error", &PageReaction::error)
      .field("at", &PageReaction::at)
      .field("refused", &PageReaction::refused);
  class_<WebForm>("WebForm")
      .constructor<std::string, std::string, int>()
      .class_function("fieldCount", &WebForm::FieldCount)
      .class_function("inputCount", &WebForm::InputCount)
      .class_function("fieldIndex", &WebForm::FieldIndex)
      .class_function("fieldName", &WebForm::Name)
      .class_function("fieldLabel", &WebForm::Label)
      .class_function("fieldCaption", &WebForm::Caption)
      .class_function("applicationName", &WebForm::ApplicationName)
      .function("text", &WebForm::Text)
      .function("isReadOnly", &WebForm::IsReadOnly)
      .function("selectionStart", &WebForm::SelectionStart)
      .function("selectionEnd", &WebForm::SelectionEnd)
      .function("caretAtStart", &WebForm::CaretAtStart)
      .function("changeSymbols", &WebForm::ChangeSymbols)
      .function("select", &WebForm::Select)
      .function("focusIn", &WebForm::FocusIn)
      .function("reportShown", &WebForm::ReportShown)
      .function("type", &WebForm::Type)
      .function("typeOver", &WebForm::TypeOver)
      .function("replace", &WebForm::Replace)
      .function("edited", &WebForm::Edited)
      .function("deleteBackward", &WebForm::DeleteBackward)
      .function("deleteForward", &WebForm::DeleteForward)
      .function("undo", &WebForm::Undo)
      .function("redo", &WebForm::Redo)
      .function("confirm", &WebForm::Confirm)
      .function("leave", &WebForm::Leave)
      .class_function("taxYearCount", &WebForm::TaxYearCount)
      .class_function("taxYearName", &WebForm::TaxYearName)
      .class_function("taxYearCaption", &WebForm::TaxYearCaption)
      .class_function("eachRowsYear", &WebForm::EachRowsYear)
      .class_function("payrollYearHint", &WebForm::PayrollYearHint)
      .function("taxYear", &WebForm::TaxYear)
      .function("taxYearLine", &WebForm::TaxYearLine)
      .function("chooseTaxYear", &WebForm::ChooseTaxYear)
      .function("abandon", &WebForm::Abandon)
      .function("working", &WebForm::Working)
      .function("calculationText", &WebForm::CalculationText)
      .function("calculationHtml", &WebForm::CalculationHtml)
      .function("shareFragment", &WebForm::ShareFragment)
      .function("fillFromFragment", &WebForm::FillFromFragment)
      .function("linkNote", &WebForm::LinkNote)
      .class_function("queryNotRead", &WebForm::QueryNotRead)
      .class_function("linkRefusal", &WebForm::LinkRefusal)
      .class_function("compareCaption", &WebForm::CompareCaption)
      .function("compareWith", &WebForm::CompareWith)
      .function("comparedYear", &WebForm::ComparedYear)
      .class_function("changedCount", &WebForm::ChangedCount)
      .class_function("changedField", &WebForm::ChangedField)
      .function("comparedFigure", &WebForm::ComparedFigure)
      .function("comparedChange", &WebForm::ComparedChange)
      .function("comparedInWords", &WebForm::ComparedInWords)
      .function("changeCaption", &WebForm::ChangeCaption)
      .function("whatChanged", &WebForm::WhatChanged)
      .function("titleYear", &WebForm::TitleYear)
      .function("drawChart", &WebForm::DrawChart)
      .function("chartSvg", &WebForm::ChartSvg)
      .function("chartTable", &WebForm::ChartTable)
      .function("chartSummary", &WebForm::ChartSummary)
      .function("useScheduleFile", &WebForm::UseScheduleFile)
      .function("fileScheduleName", &WebForm::FileScheduleName)
      .function("chooseFileSchedule", &WebForm::ChooseFileSchedule)
      .class_function("noLinkForFileSchedule", &WebForm::NoLinkForFileSchedule)
      .class_function("targetIndex", &WebForm::TargetIndex)
      .class_function("targetCaption", &WebForm::TargetCaption)
      .class_function("targetName", &WebForm::TargetName)
      .function("takeHomeOn", &WebForm::TakeHomeOn)
      .function("setTakeHome", &WebForm::SetTakeHome)
      .function("foundSalary", &WebForm::FoundSalary)
      .class_function("takeHomeHint", &WebForm::TakeHomeHint)
      .function("proof", &WebForm::Proof)
      .function("refusal", &WebForm::Refusal)
      .function("shortfalls", &WebForm::Shortfalls);
}
