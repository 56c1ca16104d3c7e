#include "form/CalculatorForm.h"

#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "amount/Utf8.h"
#include "form/Messages.h"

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

TEST(CalculatorForm, OpensWithEveryFieldAtZeroAndOnlyTheInputsWritable) {
  const CalculatorForm form(kEnglish);
  for (std::size_t i = 0; i < form::kFieldCount; ++i) {
    const auto figure = static_cast<Figure>(i);
    EXPECT_EQ(Shown(form, figure), figure <= Figure::TotalTaxable ? "0" : "0.00") << i;
    EXPECT_EQ(form.Field(figure).IsReadOnly(), !form::IsInput(figure)) << i;
  }
  EXPECT_STREQ(form::FieldName(Figure::MonthlySalary), "eMonthlySalary");
  EXPECT_STREQ(form::FieldName(Figure::NetMonthlySalary), "eNetMonthlySalary");
  EXPECT_EQ(form::Label(Figure::Eid), "Eid/Christmas Bonus:");
  EXPECT_EQ(form::Label(Figure::TotalTaxable), "Total Taxable Income:*");
}

// Every keystroke in an input recalculates, from the text as typed, before it is confirmed.
TEST(CalculatorForm, TypingRecalculatesTheResultsAtEveryKeystroke) {
  CalculatorForm form(kEnglish);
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
  CalculatorForm form(kEnglish);
  form.Edit(Figure::Gratuity, [](FieldModel& f) { return f.Replace(0, 1, "1000"); });
  ASSERT_EQ(Shown(form, Figure::TotalTaxable), "1,000");
  const form::Reaction reaction =
      form.Edit(Figure::MonthlySalary, [](FieldModel& f) { return f.Replace(0, 1, "1e308"); });
  EXPECT_TRUE(reaction.outcome.changed);
  EXPECT_EQ(reaction.error, "Floating point overflow.");
  EXPECT_EQ(Shown(form, Figure::TotalTaxable), "1,000");  // stale, not half-written
  EXPECT_EQ(Shown(form, Figure::MonthlySalary), "1e308");
}

TEST(CalculatorForm, ARefusedConfirmationBecomesTheInvalidInputBox) {
  CalculatorForm form(kEnglish);
  form.Edit(Figure::Eid, [](FieldModel& f) { return f.Replace(0, 1, "-"); });
  const form::Reaction reaction = form.Edit(Figure::Eid, Confirm());
  EXPECT_TRUE(reaction.outcome.invalid);
  EXPECT_EQ(reaction.error, "Invalid input value. Use escape key to abandon changes.");
  EXPECT_EQ(form.Field(Figure::Eid).SelectionStart(), 0u);
  EXPECT_EQ(form.Field(Figure::Eid).SelectionEnd(), 1u);
  // Escape returns to the amount before the edit, and the results follow
  const form::Reaction escaped = form.Edit(Figure::Eid, [](FieldModel& f) { return f.Abandon(); });
  EXPECT_EQ(escaped.error, "");
  EXPECT_EQ(Shown(form, Figure::Eid), "0");
}

TEST(CalculatorForm, ChangingSymbolsReexpressesEveryField) {
  CalculatorForm form(kEnglish);
  form.Edit(Figure::Gratuity, [](FieldModel& f) { return f.Replace(0, 1, "1400001"); });
  form.Edit(Figure::Gratuity, Confirm());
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
