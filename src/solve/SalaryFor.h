#pragma once

// From a figure people want back to the monthly salary that gives it: the smallest salary in
// whole paisa whose figure, computed by the ordinary calculation and shown as the window shows it,
// reaches the target, with its proof (its figures and those of 0.01 less, which fall short).
// The search bisects the exact calculation between the schedule's limits, inside which a figure
// only grows with the salary; across a limit it may fall back (the surcharge's cliff, a flat
// step), and the answer says where higher salaries fall short of the target again.
//   2025-26, no extras, a net monthly salary of 100,000:
//   SalaryFor(Target::kNetMonthlySalary, 100000, {}, 2025-26).salary == 100561.80, whose net
//   shows 100,000.00 and .below's (100,561.79) 99,999.99
//   and of 609,916.66, just below the surcharge's cliff at 10,000,000 a year: .salary ==
//   833333.32, .shortfalls == {{833333.34, 865843.41}}: those salaries take home less

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace solve {

// The figure a search aims at: at least this much shown.
enum class Target { kNetMonthlySalary, kAnnualIncome, kAnnualTax };

// Salaries above the answer that fall short of the target again, from `from` up to `to`
// inclusive; none after `to` until the next such range.
struct Shortfall {
  double from;
  double to;
};

struct Answer {
  std::string error;                        // why there is no answer; empty where there is
  double salary = 0;                        // the smallest monthly salary, a multiple of 0.01
  tax::SalaryFigures figures{};             // computed with it
  std::optional<tax::SalaryFigures> below;  // computed with 0.01 less; none where it is 0
  std::vector<Shortfall> shortfalls;        // in order
};

// The highest monthly salary searched: 75 trillion rupees, twelve of which the window still shows
// in full.
inline constexpr double kHighestSalary = 75e12;

// `extras` holds the six yearly extras (Eid to Gratuity); its salary and results are ignored. A
// target that is not a number, is negative, or that no salary up to kHighestSalary reaches is
// refused with the reason.
Answer SalaryFor(Target target, double amount, const tax::SalaryFigures& extras,
                 const tax::Schedule& schedule);

// A shortfall of a net monthly salary in words, the salaries as the caller shows them:
//   ShortfallText("833,333.34", "865,843.41") ==
//       "every salary from 833,333.34 to 865,843.41 a month takes home less"
std::string ShortfallText(std::string_view from, std::string_view to);
// The same for the figure a search aims at: "... a month pays less tax" for the annual tax.
std::string ShortfallText(Target target, std::string_view from, std::string_view to);

}  // namespace solve
