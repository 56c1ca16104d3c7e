#pragma once

// Finding the seven input columns of a payroll by name. A header cell names an input by its
// field name (MonthlySalary, OverTime, ...) or by its caption in the window (Monthly Salary,
// Eid/Christmas Bonus, ...), whatever the letter case and whatever spaces, "_", "-" and "/" it
// has: "monthly_salary", "Leave Encashment " and "OVER-TIME" all count.
// A cell that names no input but looks like one ("Monthly Salary (PKR)", "Eid Bonus", "Overtime
// Pay", "Gratuty") refuses the header, unless it is kept as an ordinary column: its amounts
// would otherwise be left out of every figure without a word. Other columns pass through.
//   FindInputColumns({"Id", "Over Time", "MonthlySalary"}).column ==
//     {2, -1, -1, -1, 1, -1, -1}
//   FindInputColumns({"Name", "Monthly Salary", "Eid Bonus"}).lookalike == 2
//   FindInputColumns({"Name", "Monthly Salary", "Eid Bonus"}, 3, {{"Eid Bonus"}}).refusal == ""

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tax/SalaryFigures.h"

namespace batch {

// The column name of a figure in a payroll: its field name without the "e".
//   ColumnName(tax::Figure::OverTime) == "OverTime"
std::string_view ColumnName(tax::Figure figure);

// A name as it is compared: ASCII letters in lower case, without spaces, tabs, "_", "-" and
// "/", nor the blanks nobody sees (no-break and zero-width spaces, joiners, a byte order mark).
//   NormalizedName(" Eid/Christmas_Bonus ") == "eidchristmasbonus"
//   NormalizedName("Monthly\u200BSalary") == "monthlysalary"
std::string NormalizedName(std::string_view name);

struct InputColumns {
  std::array<int, tax::kInputCount> column;  // where each input stands, -1 where it is missing
  std::string refusal;                       // why the header cannot be used; empty where it can
  // Refused, the row may be a title above the header ("March 2014 payroll", a company's name, a
  // group of columns): it names no input, nearly names none, and holds nothing like an amount.
  bool titleLike = false;
  // The first column that looks like an input but names none, or -1, and why it refuses the
  // header: the refusal itself where the header names an input, else only where another column
  // takes the inputs' place (the net wanted, solving for the salary).
  int lookalike = -1;
  std::string lookalikeRefusal;
};

// The first `count` cells of `header`; `kept` names the columns passed through whatever they
// look like.
InputColumns FindInputColumns(const std::vector<std::string>& header, std::size_t count,
                              std::span<const std::string> kept = {});
inline InputColumns FindInputColumns(const std::vector<std::string>& header) {
  return FindInputColumns(header, header.size());
}

}  // namespace batch
