/*
 * Sorts the arguments from left to right into one WindowCommand: the program's own options are
 * consumed here and everything else is kept, in order, for the toolkit. Help, version and the
 * first fault end the walk at once, so what follows them is never looked at. Whether the two ways
 * of giving a schedule clash is settled only after the walk, when both are known. The sentence for
 * an unknown argument is shared with the walk, which uses it for options it refuses.
 */
#include "form/WindowCommandLine.h"

#include <algorithm>
#include <string_view>

#include "schedule/ScheduleFile.h"
#include "tax/TaxYears.h"

namespace form {
namespace {

// Starts from a fresh command, so whatever had been gathered before the fault (a year, a file's
// schedule, toolkit arguments) is dropped with it.
WindowCommand UsageError(std::string error) {
  WindowCommand command;
  command.action = WindowCommand::Action::kUsageError;
  command.error = std::move(error);
  return command;
}

// The toolkit's own options, which it takes with one dash or two: any other option is refused
// before the toolkit starts, so that a mistyped option is said without a word from a display
// that is not there.
bool IsToolkitOption(std::string_view argument) {
  constexpr std::string_view kToolkit[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "reverse",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "widgetcount",
                                           "display",
                                           "geometry",
                                           "title",
                                           "name",
                                           "visual",
                                           "ncols",
                                           "cmap",
                                           "nograb",
                                           "dograb",
                                           "qmljsdebugger",
                                           "fontengine",
                                           "testability"};
  // The caller passes only arguments of two characters or more that begin with a dash, so the
  // prefix is there to remove. "-style=x" is looked up as "style"; a bare "--" leaves an empty
  // name, which is not in the list and so is refused.
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  argument = argument.substr(0, argument.find('='));
  return std::find(std::begin(kToolkit), std::end(kToolkit), argument) != std::end(kToolkit);
}

}  // namespace

WindowCommand ParseWindowCommandLine(const std::vector<std::string>& arguments) {
  WindowCommand command;
  // The loop starts at 1 because the program's name is kept here unread; an empty list gives the
  // default command.
  if (!arguments.empty()) command.toolkitArguments.push_back(arguments.front());
  constexpr std::string_view kTaxYear = "--tax-year";
  constexpr std::string_view kSchedule = "--schedule";
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      command.action = WindowCommand::Action::kHelp;
      return command;
    }
    if (argument == "--version") {
      command.action = WindowCommand::Action::kVersion;
      return command;
    }
    // The "=" is part of the test so that a longer word such as "--tax-years" does not match and
    // goes on to be refused as unknown.
    if (argument == kTaxYear || argument.starts_with(std::string(kTaxYear) + "=")) {
      std::string name;
      if (argument.size() > kTaxYear.size()) {
        name = argument.substr(kTaxYear.size() + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is the value whatever it looks like, even with a leading dash, and
        // advancing `i` keeps it from being read again as an option.
        name = arguments[++i];
      } else {
        return UsageError("--tax-year needs a tax year such as 2025-26");
      }
      const tax::TaxYearLookup year = tax::FindTaxYear(name);
      if (!year.schedule) return UsageError(year.error);
      // A repeated --tax-year overwrites the earlier one, so the last counts.
      command.schedule = year.schedule;
      command.yearGiven = true;
      continue;
    }
    if (argument == kSchedule || argument.starts_with(std::string(kSchedule) + "=")) {
      std::string path;
      if (argument.size() > kSchedule.size()) {
        path = argument.substr(kSchedule.size() + 1);
      } else if (i + 1 < arguments.size()) {
        path = arguments[++i];
      } else {
        return UsageError("--schedule needs a schedule file");
      }
      // The file is read during the walk, so its fault is reported before that of any argument
      // after it.
      schedule::ScheduleRead read = schedule::ReadScheduleFile(path);
      if (!read.schedule) {
        WindowCommand refused = UsageError(read.error);
        refused.inFile = true;  // a fault of the file's, which the help does not mend
        return refused;
      }
      command.fileSchedule = std::move(read.schedule);
      continue;
    }
    // A lone "-" and words without a dash pass through, which lets "offscreen" follow "-platform"
    // as its value.
    if (argument.size() > 1 && argument.starts_with("-") && !IsToolkitOption(argument))
      return UsageError(UnknownArgumentMessage(argument));
    command.toolkitArguments.push_back(argument);
  }
  // each gives the schedule: one of them, as nvcalc-batch has it
  if (command.fileSchedule && command.yearGiven)
    return UsageError("--schedule and --tax-year each give the schedule: give one of them");
  // The pointer leads into the object that `fileSchedule` owns, so it stays good when the command
  // is moved or copied, as long as one of the copies keeps that owner.
  if (command.fileSchedule) command.schedule = &command.fileSchedule->View();
  return command;
}

std::string WindowHelpText() {
  // The years named in the help come from the list's two ends, so the text follows the list, which
  // must not be empty.
  const auto years = tax::TaxYears();
  return std::string(R"(Usage: nvcalc [OPTION]...
Opens the Pakistan salary income tax calculator: type a monthly salary and the year's
extras, and the tax and net pay follow every keystroke.

  --tax-year YEAR  open on this tax year, named as people write it: 2025-26,
                   2025-2026, TY2026 or 2026 (the year it ends in); the years held
                   are )") +
         years.front().taxYear + " to " + years.back().taxYear +
         "; without this option, the year\n"
         "                   last chosen in the window, or at first " +
         tax::SalarySchedule().taxYear + R"(.
                   In the window, Alt+Y chooses another.
  --schedule FILE  open on the schedule in FILE, a TOML file such as
                   nvcalc-batch --print-schedule writes; the chooser offers it first,
                   named "schedule from file: " and its label
  -h, --help       show this help and exit
  --version        show the version and exit

The toolkit's own options, such as -platform offscreen, are taken as well.

Exit status: 0 when the window is closed, 2 for a usage error.
)";
}

std::string UnknownArgumentMessage(const std::string& argument) {
  if (argument.starts_with("-")) return "unknown option " + argument;
  return "the calculator opens no file: '" + argument + "' (nvcalc-batch computes a payroll)";
}

}  // namespace form
