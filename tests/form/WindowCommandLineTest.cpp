#include "form/WindowCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = form::WindowCommand::Action;

TEST(WindowCommandLine, TakesItsOwnOptionsAndLeavesTheToolkitsAlone) {
  const form::WindowCommand year =
      form::ParseWindowCommandLine({"nvcalc", "--tax-year", "TY2026", "-platform", "offscreen"});
  EXPECT_EQ(year.action, Action::kOpen);
  EXPECT_EQ(year.schedule->taxYear, std::string("2025-26"));
  EXPECT_EQ(year.toolkitArguments, (std::vector<std::string>{"nvcalc", "-platform", "offscreen"}));

  const form::WindowCommand none = form::ParseWindowCommandLine({"nvcalc"});
  EXPECT_EQ(none.action, Action::kOpen);
  EXPECT_EQ(none.schedule, &tax::SalarySchedule());
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "--tax-year= 2019-20 "}).schedule->taxYear,
            std::string("2019-20"));
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "-style", "x", "--help"}).action,
            Action::kHelp);
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "--version"}).action, Action::kVersion);
  EXPECT_NE(form::WindowHelpText().find("2013-14 to 2026-27"), std::string::npos);
}

TEST(WindowCommandLine, RefusesAYearItDoesNotHoldAndAnOptionLongerThanItsOwn) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;  // empty: left for the toolkit
  } cases[] = {
      {{"nvcalc", "--tax-year=2031"},
       "no schedule for tax year 2030-31; this program holds 2013-14 to 2026-27"},
      {{"nvcalc", "--tax-year"}, "--tax-year needs a tax year such as 2025-26"},
      {{"nvcalc", "--tax-year", "latest"}, "latest"},
      {{"nvcalc", "--tax-years", "2025"}, ""},
  };
  for (const auto& c : cases) {
    const form::WindowCommand command = form::ParseWindowCommandLine(c.arguments);
    if (*c.error == '\0') {
      EXPECT_EQ(command.action, Action::kOpen) << c.arguments[1];
      EXPECT_EQ(command.toolkitArguments.size(), c.arguments.size()) << c.arguments[1];
    } else {
      EXPECT_EQ(command.action, Action::kUsageError) << c.arguments[1];
      EXPECT_NE(command.error.find(c.error), std::string::npos) << command.error;
    }
  }
  EXPECT_EQ(form::UnknownArgumentMessage("--tax-years"), "unknown option --tax-years");
}

}  // namespace
