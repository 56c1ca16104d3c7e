/*
 * Checks how the window program's arguments are sorted before the toolkit sees them.
 * ParseWindowCommandLine takes out the program's own options, picks the schedule from a named
 * year, a file or the default, and keeps the rest in toolkitArguments. The action tells the
 * outcome, with error holding the message when it is kUsageError. The file test writes a real
 * schedule into the temporary directory and reads it back through the option.
 */
#include "form/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "schedule/ScheduleFile.h"
#include "tax/TaxYears.h"

namespace {

using Action = form::WindowCommand::Action;

TEST(WindowCommandLine, TakesItsOwnOptionsAndLeavesTheToolkitsAlone) {
  // TY2026 is the year ending in 2026, hence 2025-26. The option and its value both leave the
  // list, while the program name stays first in it.
  const form::WindowCommand year =
      form::ParseWindowCommandLine({"nvcalc", "--tax-year", "TY2026", "-platform", "offscreen"});
  EXPECT_EQ(year.action, Action::kOpen);
  EXPECT_EQ(year.schedule->taxYear, std::string("2025-26"));
  EXPECT_EQ(year.toolkitArguments, (std::vector<std::string>{"nvcalc", "-platform", "offscreen"}));

  const form::WindowCommand none = form::ParseWindowCommandLine({"nvcalc"});
  EXPECT_EQ(none.action, Action::kOpen);
  EXPECT_EQ(none.schedule, &tax::SalarySchedule());
  // The value may also follow an equals sign, and the spaces around it are dropped.
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "--tax-year= 2019-20 "}).schedule->taxYear,
            std::string("2019-20"));
  // The program's own option is still found after a toolkit option and its value.
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "-style", "x", "--help"}).action,
            Action::kHelp);
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "--version"}).action, Action::kVersion);
  EXPECT_NE(form::WindowHelpText().find("2013-14 to 2026-27"), std::string::npos);
}

// --schedule opens on a schedule read from a file; with a year named too it is refused, as the
// payroll command refuses the pair, never one taken silently; a file with a fault is a usage
// error with its place.
TEST(WindowCommandLine, OpensOnAScheduleFile) {
  const std::string path = testing::TempDir() + "window-schedule.toml";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the parser opens it.
  std::ofstream(path) << schedule::ScheduleFileText(*tax::FindTaxYear("2025-26").schedule);
  const form::WindowCommand both =
      form::ParseWindowCommandLine({"nvcalc", "--schedule", path, "--tax-year", "2013-14"});
  EXPECT_EQ(both.action, Action::kUsageError);
  EXPECT_EQ(both.error, "--schedule and --tax-year each give the schedule: give one of them");
  const form::WindowCommand file = form::ParseWindowCommandLine({"nvcalc", "--schedule", path});
  ASSERT_EQ(file.action, Action::kOpen) << file.error;
  EXPECT_FALSE(file.yearGiven);
  // The schedule points at the view of the file's own schedule, not at a built-in year, and its
  // label says so.
  EXPECT_EQ(file.schedule, &file.fileSchedule->View());
  EXPECT_EQ(file.schedule->taxYear, std::string("schedule from file: 2025-26"));
  std::ofstream(path) << "label = 'x'\n";
  const form::WindowCommand bad = form::ParseWindowCommandLine({"nvcalc", "--schedule=" + path});
  EXPECT_EQ(bad.action, Action::kUsageError);
  EXPECT_EQ(bad.error,
            path + ":1:1: the file has no act: add a line such as act = \"Finance Bill 2027\"");
  EXPECT_EQ(form::ParseWindowCommandLine({"nvcalc", "--schedule"}).action, Action::kUsageError);
  std::remove(path.c_str());
}

TEST(WindowCommandLine, RefusesAYearItDoesNotHoldAndAnOptionLongerThanItsOwn) {
  // The error need only occur somewhere in the message. A lone year is again the ending one, so
  // 2031 is looked up, and refused, as 2030-31.
  const struct {
    std::vector<std::string> arguments;
    const char* error;  // empty: left for the toolkit
  } cases[] = {
      {{"nvcalc", "--tax-year=2031"},
       "no schedule for tax year 2030-31; this program holds 2013-14 to 2026-27"},
      {{"nvcalc", "--tax-year"}, "--tax-year needs a tax year such as 2025-26"},
      {{"nvcalc", "--tax-year", "latest"}, "latest"},
      // an option longer than its own is no option of the program's, nor of the toolkit's
      {{"nvcalc", "--tax-years", "2025"}, "unknown option --tax-years"},
      {{"nvcalc", "-platform", "offscreen"}, ""},
  };
  // The failure messages print arguments[1], so each row needs at least one argument after the
  // program name.
  for (const auto& c : cases) {
    const form::WindowCommand command = form::ParseWindowCommandLine(c.arguments);
    if (*c.error == '\0') {
      EXPECT_EQ(command.action, Action::kOpen) << c.arguments[1];
      // Equal sizes mean that nothing was taken out of the toolkit's arguments.
      EXPECT_EQ(command.toolkitArguments.size(), c.arguments.size()) << c.arguments[1];
    } else {
      EXPECT_EQ(command.action, Action::kUsageError) << c.arguments[1];
      EXPECT_NE(command.error.find(c.error), std::string::npos) << command.error;
    }
  }
  EXPECT_EQ(form::UnknownArgumentMessage("--tax-years"), "unknown option --tax-years");
  // refused before any display is opened; the toolkit's own options, with one dash or two, pass
  const form::WindowCommand unknown = form::ParseWindowCommandLine({"nvcalc", "--foo"});
  EXPECT_EQ(unknown.action, Action::kUsageError);
  EXPECT_EQ(unknown.error, "unknown option --foo");
  const form::WindowCommand toolkit = form::ParseWindowCommandLine(
      {"nvcalc", "-platform", "offscreen", "--style=Fusion", "-reverse"});
  EXPECT_EQ(toolkit.action, Action::kOpen);
  // All five remain, the program name and the value "offscreen" included.
  EXPECT_EQ(toolkit.toolkitArguments.size(), 5u);
}

}  // namespace
