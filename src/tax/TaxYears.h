#pragma once

// The tax years the program holds, and the names people write for them. Every front-end takes a
// year by FindTaxYear, so that all of them accept the same names and refuse the rest alike.

#include <span>
#include <string>
#include <string_view>

#include "tax/Schedule.h"

namespace tax {

// Every tax year held, oldest first: 2013-14 to 2026-27.
std::span<const Schedule> TaxYears();

// A schedule found by name, or the reason there is none.
struct TaxYearLookup {
  const Schedule* schedule = nullptr;
  std::string error;
};

// The schedule of a tax year by the names people write: "2025-26", "2025/26", "2025-2026",
// "TY2026" or "2026" (a tax year is named by the year it ends in), or the fiscal year July to
// June that is that tax year: "FY2025-26", "FY26", "FY2026"; blanks around it allowed, "ty" and
// "fy" in any case. Anything else is refused with a message that names what was given:
//   FindTaxYear(" 2025-2026 ").schedule->taxYear == "2025-26"
//   FindTaxYear("TY2014").schedule == &SalarySchedule()
//   FindTaxYear("2031-32").error ==
//       "no schedule for tax year 2031-32; this program holds 2013-14 to 2026-27"
TaxYearLookup FindTaxYear(std::string_view name);

}  // namespace tax
