#pragma once

// The window's command line, apart from the toolkit: the program's own options are read here and
// taken out; every other argument is left for the toolkit, which takes its own (-platform, -style
// ...) and leaves whatever it does not know, which the program then refuses.
//   ParseWindowCommandLine({"nvcalc", "--tax-year", "TY2026", "-platform", "offscreen"}) opens
//   the window on 2025-26 and leaves {"nvcalc", "-platform", "offscreen"} for the toolkit.
//   ParseWindowCommandLine({"nvcalc", "--tax-year=2031"}).error ==
//       "no schedule for tax year 2030-31; this program holds 2013-14 to 2026-27"

#include <memory>
#include <string>
#include <vector>

#include "tax/Schedule.h"

namespace form {

struct WindowCommand {
  enum class Action { kOpen, kHelp, kVersion, kUsageError };
  Action action = Action::kOpen;
  const tax::Schedule* schedule = &tax::SalarySchedule();
  bool yearGiven = false;  // --tax-year named it; else the year last chosen may be taken
  // --schedule FILE: the schedule read, which `schedule` points into.
  std::shared_ptr<const tax::OwnedSchedule> fileSchedule;
  std::vector<std::string> toolkitArguments;  // the program's name first
  std::string error;                          // for kUsageError
  bool inFile = false;  // the error is the schedule file's, not the command line's
};

WindowCommand ParseWindowCommandLine(const std::vector<std::string>& arguments);

// The help text, as --help prints it.
std::string WindowHelpText();

// What the program says of an argument that neither it nor the toolkit took.
std::string UnknownArgumentMessage(const std::string& argument);

}  // namespace form
