#include "form/TakeHome.h"

#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "form/Messages.h"
#include "tax/TaxYears.h"

namespace {

using field::FieldModel;
using form::CalculatorForm;
using form::TakeHome;
using tax::Figure;

const tax::Schedule& Year(const char* name) {
  return *tax::FindTaxYear(name).schedule;
}

auto Retype(std::string text) {
  return [text](FieldModel& f) { return f.Replace(0, f.Text().size(), text); };
}

// The form in the take-home mode, the target being typed.
struct TakeHomeForm {
  explicit TakeHomeForm(const char* year) : form(kEnglish, Year(year)), takeHome(kEnglish, form) {
    takeHome.FocusIn(true);
  }
  form::Reaction Want(const std::string& target) { return takeHome.Edit(form, Retype(target)); }
  std::string Shown(Figure figure) const { return form.Field(figure).Text(); }
  CalculatorForm form;
  TakeHome takeHome;
};

// The salary found is proved by its own figures: the form shows the target as its net, and the
// proof's second salary, 0.01 less, falls short.
TEST(TakeHome, FindsTheSalaryAtEveryKeystrokeAndProvesIt) {
  TakeHomeForm t("2025-26");
  // the mode starts from the net shown: 0.00 is nothing wanted yet, and nothing is searched
  EXPECT_EQ(t.takeHome.Salary(), "");
  EXPECT_EQ(t.takeHome.Refusal(), form::TakeHome::kTypeTheTakeHome);
  EXPECT_TRUE(t.Want("100000").outcome.changed);
  EXPECT_TRUE(t.takeHome.Target().IsEditing()) << "found before the target is confirmed";
  EXPECT_EQ(t.form.Field(Figure::MonthlySalary).Value(), 100561.80);
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "100,000.00");
  EXPECT_EQ(t.takeHome.Salary(), "100,561.80");
  EXPECT_EQ(t.takeHome.Proof(),
            "100,561.80 a month takes home 100,000.00; 100,561.79 takes home 99,999.99");
  EXPECT_TRUE(t.takeHome.Shortfalls().empty());

  // the extras and the year change the salary, never the net wanted
  t.takeHome.EditForm(t.form, Figure::Eid, Retype("500000"));
  EXPECT_LT(t.form.Field(Figure::MonthlySalary).Value(), 100561.80);
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "100,000.00");
  t.takeHome.ChooseSchedule(t.form, Year("2013-14"));
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "100,000.00");
  EXPECT_EQ(t.takeHome.Proof().find(t.takeHome.Salary() + " a month takes home 100,000.00; "), 0u)
      << t.takeHome.Proof();

  EXPECT_TRUE(t.takeHome.EditForm(t.form, Figure::MonthlySalary, Retype("1")).refused)
      << "the salary is the search's";
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "100,000.00");

  // extras that reach the target alone need no salary
  t.Want("1");
  EXPECT_EQ(t.takeHome.Salary(), "0.00");
  EXPECT_TRUE(t.takeHome.Proof().ends_with(": the extras alone reach it")) << t.takeHome.Proof();
}

// Below the surcharge's cliff the target is reached, then lost for a range of salaries.
TEST(TakeHome, SaysWhereHigherSalariesFallShortAgain) {
  TakeHomeForm t("2025-26");
  t.Want("609916.6");
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "609,916.60");
  t.takeHome.Edit(t.form, [](FieldModel& f) { return f.Type("6"); });
  EXPECT_EQ(t.Shown(Figure::NetMonthlySalary), "609,916.66")
      << "a salary found 0.0x apart shows the same rupees, and still has its own figures";
  ASSERT_EQ(t.takeHome.Shortfalls().size(), 1u);
  EXPECT_EQ(t.takeHome.Shortfalls()[0].find("Above it, every salary from 833,333.34 to 865,843."),
            0u)
      << t.takeHome.Shortfalls()[0];
}

// Just above the cliff the salary found is far above the one just below it, which takes home a
// paisa less: said too, on this side of the cliff as on the other.
TEST(TakeHome, SaysWhatTheSalaryBelowTheCliffTakesHome) {
  TakeHomeForm t("2025-26");
  t.Want("609916.67");
  EXPECT_EQ(t.takeHome.Salary(), "865,843.44");
  ASSERT_EQ(t.takeHome.Shortfalls().size(), 1u);
  EXPECT_EQ(t.takeHome.Shortfalls()[0],
            "Below the surcharge, 833,333.33 a month takes home 609,916.66; every salary from "
            "833,333.34 to 865,843.41 a month takes home less than that.");
  t.Want("1000000");  // far above it: nothing to weigh
  EXPECT_TRUE(t.takeHome.Shortfalls().empty());
}

// A target no salary reaches is said beside it, the form keeping the salary it had; a target
// that is no number is the invalid input's box, holding every edit until it is shown.
TEST(TakeHome, RefusesTargetsWithoutTouchingTheForm) {
  TakeHomeForm t("2025-26");
  t.Want("5000");
  const double salary = t.form.Field(Figure::MonthlySalary).Value();
  for (const char* target : {"-5", "100000000000000", "0", ""}) {
    t.Want(target);
    EXPECT_EQ(t.takeHome.Salary(), "") << target;
    EXPECT_FALSE(t.takeHome.Refusal().empty()) << target;
    EXPECT_TRUE(t.takeHome.FiguresStale()) << target << ": the last search's figures";
    EXPECT_EQ(t.form.Field(Figure::MonthlySalary).Value(), salary) << target;
  }
  // nothing wanted yet is no search: never "0.00 takes home 0.00"
  EXPECT_EQ(t.takeHome.Refusal(), form::TakeHome::kTypeTheTakeHome);
  t.Want("5000");
  EXPECT_FALSE(t.takeHome.FiguresStale());

  t.Want("5x");
  const form::Reaction confirmed =
      t.takeHome.Edit(t.form, [](FieldModel& f) { return f.Confirm(); });
  EXPECT_EQ(confirmed.error, form::ErrorBoxText(form::kInvalidInputMessage));
  EXPECT_TRUE(t.form.Edit(Figure::Eid, Retype("1")).refused) << "held until the box is shown";
  EXPECT_TRUE(t.takeHome.Edit(t.form, Retype("1")).refused);
  t.form.ReportShown();
  t.takeHome.ReportShown();
  EXPECT_EQ(t.takeHome.Target().SelectionEnd() - t.takeHome.Target().SelectionStart(), 2u);
}

}  // namespace
