#pragma once

#include <string>

#include "tax/Schedule.h"

namespace form {

// The caption of the program's error boxes.
inline constexpr const char* kApplicationName = "NV-ITCalculator";

// The calculator's title, with the tax year of the schedule it computes by:
//   CalculatorTitle(tax::SalarySchedule()) == "Pakistan Salary/Income Tax Calculator 2013-14"
// and of one read from a file, "Pakistan Salary/Income Tax Calculator (schedule from file: ...)".
inline std::string TitleYear(const tax::Schedule& schedule) {
  if (schedule.fromFile) return std::string("(") + schedule.taxYear + ")";
  return schedule.taxYear;
}
inline std::string CalculatorTitle(const tax::Schedule& schedule) {
  return "Pakistan Salary/Income Tax Calculator " + TitleYear(schedule);
}

// What a link says of a schedule read from a file, which stays on the device it was read on.
inline constexpr const char* kNoLinkForFileSchedule =
    "A link cannot carry a schedule from a file, which stays on this device: choose a tax year "
    "to copy a link";

// A payroll's choice of year, on the page: what its choice that names no year does, and what a
// TaxYear column in the file does to the year chosen.
inline std::string EachRowsYear() {
  return std::string("Each row's TaxYear only (") + tax::SalarySchedule().taxYear +
         " where the file has no such column)";
}
inline constexpr const char* kPayrollYearHint =
    "The year follows the one chosen above. A TaxYear column in the file gives each row its own "
    "year; its empty cells take the year chosen here, and the output says so. Every row out "
    "names the year that computed it.";

// The error box's text when a field is confirmed with text that is no number.
inline constexpr const char* kInvalidInputMessage =
    "Invalid input value. Use escape key to abandon changes";

// The text of an error box: the message ended with a period, unless its last character is one
// already or any other ASCII character up to '.' (a space, "!", a closing quote, a hyphen).
inline std::string ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace form
