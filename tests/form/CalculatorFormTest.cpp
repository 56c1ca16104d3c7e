#include "form/CalculatorForm.h"

#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "amount/Utf8.h"
#include "form/Messages.h"
#include "tax/TaxYears.h"

namespace {

using field::FieldModel;
using form::CalculatorForm;
using tax::Figure;

auto Type(std::string text) {
  return [text](FieldModel& f) { return f.Type(text); };
}
auto Confirm() {
  return [](FieldModel& f) { return f.Confirm(); };
}

std::string Shown(const CalculatorForm& form, Figure figure) {
  return form.Field(figure).Text();
}

// The form with the focus in one field, as the user has it while typing there.
struct FocusedForm : CalculatorForm {
  explicit FocusedForm(Figure focused, const amount::NumberSymbols& symbols = kEnglish)
      : CalculatorForm(symbols) {
    FocusIn(focused, true);
  }
};

TEST(CalculatorForm, OpensWithEveryFieldAtZeroAndOnlyTheInputsWritable) {
  const CalculatorForm form(kEnglish);
  for (const Figure figure : tax::kFigures) {
    EXPECT_EQ(Shown(form, figure), figure <= Figure::TotalTaxable ? "0" : "0.00")
        << form::FieldName(figure);
    EXPECT_EQ(form.Field(figure).IsReadOnly(), !form::IsInput(figure)) << form::FieldName(figure);
  }
  EXPECT_EQ(tax::kInputCount, 7u);
  EXPECT_EQ(tax::kOutputs.front(), Figure::TotalTaxable);
  EXPECT_EQ(form::CalculatorTitle(form.Schedule()),
            "Pakistan Salary/Income Tax Calculator 2013-14");
  EXPECT_STREQ(form::FieldName(Figure::MonthlySalary), "eMonthlySalary");
  EXPECT_STREQ(form::FieldName(Figure::NetMonthlySalary), "eNetMonthlySalary");
  EXPECT_EQ(form::Label(Figure::Eid), "Eid/Christmas Bonus:");
  EXPECT_EQ(form::Label(Figure::TotalTaxable), "Total Taxable Income:*");
}

// Every keystroke in an input recalculates, from the text as typed, before it is confirmed.
TEST(CalculatorForm, TypingRecalculatesTheResultsAtEveryKeystroke) {
  FocusedForm form(Figure::MonthlySalary);
  form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 1, ""); });
  for (const char* digit : {"1", "0", "0", "0", "0", "0"}) {
    const form::Reaction reaction = form.Edit(Figure::MonthlySalary, Type(digit));
    EXPECT_TRUE(reaction.outcome.changed);
    EXPECT_EQ(reaction.error, "");
  }
  EXPECT_EQ(Shown(form, Figure::MonthlySalary), "100,000");
  EXPECT_EQ(Shown(form, Figure::TotalTaxable), "1,200,000");
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "62,500.00");
  EXPECT_EQ(Shown(form, Figure::MonthlyTax), "5,208.33");
  EXPECT_EQ(Shown(form, Figure::AnnualIncome), "1,137,500.00");
  EXPECT_EQ(Shown(form, Figure::NetMonthlySalary), "94,791.67");

  // a refused character changes nothing and recalculates nothing
  const form::Reaction refused = form.Edit(Figure::MonthlySalary, Type("x"));
  EXPECT_TRUE(refused.outcome.beep);
  EXPECT_FALSE(refused.outcome.changed);
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "62,500.00");
}

// Another year keeps the inputs as typed, an unconfirmed edit included, and recalculates at once.
TEST(CalculatorForm, ChoosingATaxYearKeepsTheInputsAndRecalculates) {
  FocusedForm form(Figure::MonthlySalary);
  form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 1, "100000"); });
  ASSERT_EQ(Shown(form, Figure::AnnualTax), "62,500.00");
  const tax::Schedule& year2025 = *tax::FindTaxYear("2025-26").schedule;

  const form::Reaction chosen = form.ChooseSchedule(year2025);
  EXPECT_TRUE(chosen.outcome.changed);
  EXPECT_EQ(chosen.error, "");
  EXPECT_EQ(&form.Schedule(), &year2025);
  EXPECT_EQ(form::CalculatorTitle(form.Schedule()),
            "Pakistan Salary/Income Tax Calculator 2025-26");
  EXPECT_TRUE(form.Field(Figure::MonthlySalary).IsEditing()) << "the edit under way goes on";
  EXPECT_EQ(Shown(form, Figure::MonthlySalary), "100,000");
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "6,000.00");  // 1 % of 600,000
  EXPECT_EQ(Shown(form, Figure::NetMonthlySalary), "99,500.00");
  EXPECT_EQ(form.Explanation()->schedule, &year2025);

  EXPECT_EQ(form.ChooseSchedule(year2025).outcome, field::Outcome{}) << "the year shown";
  EXPECT_TRUE(form.ChooseSchedule(tax::SalarySchedule()).outcome.changed);
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "62,500.00");

  // an overflow under the new year is reported as from an edit, and holds further choices
  form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 7, "1e308"); });
  form.ReportShown();
  const form::Reaction overflow = form.ChooseSchedule(year2025);
  EXPECT_EQ(overflow.error, "Floating point overflow.");
  EXPECT_TRUE(form.ChooseSchedule(tax::SalarySchedule()).refused);
  EXPECT_EQ(&form.Schedule(), &year2025);
}

TEST(CalculatorForm, ReadOnlyResultsRefuseEveryEdit) {
  CalculatorForm form(kEnglish);
  const form::Reaction typed = form.Edit(Figure::AnnualTax, Type("5"));
  const form::Reaction pasted =
      form.Edit(Figure::AnnualTax, [](FieldModel& f) { return f.Replace(0, 4, "9"); });
  EXPECT_FALSE(typed.outcome.changed);
  EXPECT_FALSE(pasted.outcome.changed);
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "0.00");
}

TEST(CalculatorForm, AnOverflowBecomesAnErrorBoxAndLeavesTheOtherResultsAsTheyWere) {
  FocusedForm form(Figure::MonthlySalary);
  form.Edit(Figure::Gratuity, [](FieldModel& f) { return f.Replace(0, 1, "1000"); });
  form.Edit(Figure::MonthlySalary, Type("1"));
  ASSERT_EQ(Shown(form, Figure::TotalTaxable), "1,012");
  const form::Reaction reaction =
      form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 1, "1e308"); });
  EXPECT_TRUE(reaction.outcome.changed);
  EXPECT_EQ(reaction.error, "Floating point overflow.");
  EXPECT_EQ(Shown(form, Figure::TotalTaxable), "1,012");  // stale, not half-written
  EXPECT_EQ(Shown(form, Figure::MonthlySalary), "1e308");
  EXPECT_FALSE(form.Explanation().has_value());
  EXPECT_FALSE(reaction.at.has_value()) << "the box returns to where the user was";
  form.ReportShown();

  // Keys that change nothing recalculate nothing, so the box does not come back for each of them
  for (const auto& nothing : {Type("x"), Type("-")}) {
    const form::Reaction refused = form.Edit(Figure::MonthlySalary, nothing);
    EXPECT_TRUE(refused.outcome.beep);
    EXPECT_EQ(refused.error, "");
  }
  EXPECT_EQ(form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Undo(); }).error, "");
  EXPECT_TRUE(form.Explanation().has_value());
}

TEST(CalculatorForm, ARefusedConfirmationBecomesTheInvalidInputBox) {
  FocusedForm form(Figure::Eid);
  form.Edit(Figure::Eid, [](FieldModel& f) { return f.Replace(0, 1, "-"); });
  const form::Reaction reaction = form.Edit(Figure::Eid, Confirm());
  EXPECT_TRUE(reaction.outcome.invalid);
  EXPECT_EQ(reaction.error, "Invalid input value. Use escape key to abandon changes.");
  EXPECT_EQ(reaction.at, Figure::Eid);
  form.ReportShown();
  EXPECT_EQ(form.Field(Figure::Eid).SelectionStart(), 0u);
  EXPECT_EQ(form.Field(Figure::Eid).SelectionEnd(), 1u);
  // Escape returns to the amount before the edit, and the results follow
  const form::Reaction escaped = form.Edit(Figure::Eid, [](FieldModel& f) { return f.Abandon(); });
  EXPECT_EQ(escaped.error, "");
  EXPECT_EQ(Shown(form, Figure::Eid), "0");
}

// Only the field with the focus holds an edit under way: an edit that reaches any other field (an
// assistive tool, a script, a link filling the form) is confirmed as it is made, after the edit
// under way in the focused field is settled.
TEST(CalculatorForm, AnEditOfAFieldWithoutTheFocusIsConfirmedAtOnce) {
  FocusedForm form(Figure::MonthlySalary);
  form.Edit(Figure::MonthlySalary, Type("5"));
  const form::Reaction valid =
      form.Edit(Figure::Eid, [](FieldModel& f) { return f.Replace(0, 1, "1234.5"); });
  EXPECT_EQ(valid.error, "");
  EXPECT_FALSE(form.Field(Figure::Eid).IsEditing());
  EXPECT_EQ(Shown(form, Figure::Eid), "1,235");  // stored and shown by the format
  EXPECT_EQ(form.Shown().TotalTaxable, 60 + 1234.5);
  EXPECT_FALSE(form.Field(Figure::MonthlySalary).IsEditing()) << "settled first";
  EXPECT_EQ(Shown(form, Figure::MonthlySalary), "5");

  const form::Reaction invalid =
      form.Edit(Figure::Leave, [](FieldModel& f) { return f.Replace(0, 1, "bad"); });
  EXPECT_TRUE(invalid.outcome.invalid);
  EXPECT_EQ(invalid.error, "Invalid input value. Use escape key to abandon changes.");
  EXPECT_EQ(invalid.at, Figure::Leave);
  form.ReportShown();
  EXPECT_EQ(form.Field(Figure::Leave).SelectionEnd(), 3u);
  form.Edit(Figure::Leave, [](FieldModel& f) { return f.Abandon(); });

  // Leaving a field confirms its edit; switching windows does not, and no field keeps the focus
  form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 1, "-"); });
  EXPECT_EQ(form.FocusOut(Figure::MonthlySalary, false).error, "");
  EXPECT_TRUE(form.Field(Figure::MonthlySalary).IsEditing());
  EXPECT_FALSE(form.Focused().has_value());
  form.FocusIn(Figure::MonthlySalary, true);
  EXPECT_EQ(form.FocusOut(Figure::MonthlySalary, true).error,
            "Invalid input value. Use escape key to abandon changes.");
}

// One error box at a time: until it is shown, no edit from anywhere is taken, and none of them
// can leave a field holding text nobody confirmed.
TEST(CalculatorForm, WhileAReportIsDueEveryEditIsRefused) {
  FocusedForm form(Figure::MonthlySalary);
  const form::Reaction first =
      form.Edit(Figure::Eid, [](FieldModel& f) { return f.Replace(0, 1, "bad"); });
  ASSERT_EQ(first.at, Figure::Eid);
  EXPECT_TRUE(form.ReportPending());
  for (const Figure other : {Figure::Performance, Figure::Leave, Figure::MonthlySalary}) {
    const form::Reaction later =
        form.Edit(other, [](FieldModel& f) { return f.Replace(0, 1, "bad"); });
    EXPECT_TRUE(later.refused);
    EXPECT_EQ(later.error, "");
    EXPECT_EQ(Shown(form, other), "0");
    EXPECT_FALSE(form.Field(other).IsEditing());
  }
  EXPECT_EQ(form.FocusOut(Figure::MonthlySalary, true).error, "");
  form.ReportShown();
  EXPECT_FALSE(form.ReportPending());
  EXPECT_FALSE(form.Edit(Figure::Performance, Type("1")).refused);
}

// "-" being typed in the salary when a tool sets another field: the "-" is refused first, with
// the focus staying in the salary, and the tool's edit is not taken.
TEST(CalculatorForm, AnEditElsewhereFirstSettlesTheFocusedField) {
  FocusedForm form(Figure::MonthlySalary);
  form.Edit(Figure::MonthlySalary, Type("-"));
  const form::Reaction elsewhere =
      form.Edit(Figure::Eid, [](FieldModel& f) { return f.Replace(0, 1, "7"); });
  EXPECT_TRUE(elsewhere.refused);
  EXPECT_FALSE(elsewhere.outcome.changed);
  EXPECT_EQ(elsewhere.error, "Invalid input value. Use escape key to abandon changes.");
  EXPECT_EQ(elsewhere.at, Figure::MonthlySalary);
  EXPECT_EQ(Shown(form, Figure::Eid), "0");
  EXPECT_FALSE(form.Field(Figure::Eid).IsEditing());
  form.ReportShown();
  EXPECT_EQ(form.Field(Figure::MonthlySalary).SelectionEnd(), 1u);
}

TEST(CalculatorForm, ChangingSymbolsReexpressesEveryField) {
  CalculatorForm form(kEnglish);
  form.Edit(Figure::Gratuity, [](FieldModel& f) { return f.Replace(0, 1, "1400001"); });
  form.ChangeSymbols(kGerman);
  EXPECT_EQ(Shown(form, Figure::Gratuity), "1.400.001");
  EXPECT_EQ(Shown(form, Figure::AnnualTax), "82.500,13");
  EXPECT_EQ(form.Shown().AnnualTax, 82500.125);
}

TEST(ErrorBoxText, AppendsAFullStopUnlessTheMessageEndsInOneOrBelowIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {{"Floating point overflow", "Floating point overflow."},
               {"Done.", "Done."},
               {"Why?", "Why?."},
               {"Ends in a space ", "Ends in a space "},
               {"Ends in a dash-", "Ends in a dash-"},
               {"Schön", "Schön."},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(form::ErrorBoxText(c.message), c.shown) << c.message;
}

// Browsers count positions in UTF-16 code units, the models in bytes of UTF-8.
TEST(Utf16Positions, ConvertToByteOffsetsAndBack) {
  const std::string text = "1\u202f234\U0001D7D9,5";  // 1, narrow space, 234, a 4-byte digit
  EXPECT_EQ(amount::utf8::Utf16Length(text), 9u);
  const struct {
    std::size_t position, offset;
  } cases[] = {{0, 0}, {1, 1}, {2, 4}, {5, 7}, {6, 11}, {7, 11}, {8, 12}, {9, 13}, {40, 13}};
  for (const auto& c : cases) {
    EXPECT_EQ(amount::utf8::OffsetOfUtf16(text, c.position), c.offset) << c.position;
    if (c.position != 6 && c.position <= 9) {
      EXPECT_EQ(amount::utf8::Utf16Length(std::string_view(text).substr(0, c.offset)), c.position);
    }
  }
}

}  // namespace
