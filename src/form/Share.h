#pragma once

// A calculation in a link: the seven inputs in a URL fragment, by their field names without the
// "e", in machine form (digits, "." and an exponent, no grouping), so that a link reads the same
// in every language, and the tax year they were computed by. A fragment never reaches a server.
//   ShareFragment(figures with MonthlySalary 150000 and Eid 100000, 2025-26) ==
//     "MonthlySalary=150000&Eid=100000&Performance=0&Leave=0&OverTime=0&Other=0&Gratuity=0&"
//     "TaxYear=2025-26"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace form {

// A year the figures are compared with follows the year; in the take-home mode, the net monthly
// salary wanted goes last:
//   "...&TaxYear=2026-27&CompareTaxYear=2025-26&TargetNetMonthlySalary=100000"
std::string ShareFragment(const tax::SalaryFigures& figures, const tax::Schedule& schedule,
                          std::optional<double> targetNet = std::nullopt,
                          const tax::Schedule* compareWith = nullptr);

struct SharedInputs {
  std::array<double, tax::kInputCount> inputs{};  // MonthlySalary to Gratuity
  const tax::Schedule* schedule = nullptr;        // the link's year; 2013-14 where it names none
  std::optional<double> targetNet;  // the take-home mode's target; none for the ordinary form
  const tax::Schedule* compareWith = nullptr;  // the year compared with; none without one
  std::string error;                 // why the fragment is refused; empty where it is read
  std::vector<std::string> ignored;  // keys of no input, year or target, passed over
};

// Reads a fragment (without its "#"): each input, the years and the target at most once, in any
// order, missing inputs 0; a link without a year was made when 2013-14 was the only one. The year
// is read by any name tax::FindTaxYear accepts; an empty CompareTaxYear compares with none, and
// one equal to the year is refused. A key of no input, year or target (a later version's) is
// passed over and listed in `ignored`, unless it looks like an input's ("Salary"), which refuses
// the fragment. Anything else refuses the whole fragment, with the reason.
//   ReadShareFragment("Eid=1.5e3").inputs[1] == 1500
//   ReadShareFragment("Eid=1.5e3").schedule == &tax::SalarySchedule()
//   ReadShareFragment("Eid=1,500").error == "Eid: \"1,500\" is not an amount: ..."
//   ReadShareFragment("TaxYear=2031-32").error ==
//       "TaxYear: no schedule for tax year 2031-32; this program holds 2013-14 to 2026-27"
SharedInputs ReadShareFragment(std::string_view fragment);

// What a page says of the keys it passed over, "" where there were none:
//   IgnoredKeysNote({"Zakat"}) ==
//       "This link also holds \"Zakat\", which this page does not read; the rest of it was read"
std::string IgnoredKeysNote(const std::vector<std::string>& ignored);

// What a page says where its calculation comes in a query ("?MonthlySalary=...") rather than
// after "#", which is all it reads.
inline constexpr const char* kQueryNotRead =
    "This page reads a calculation after \"#\" in its address (#MonthlySalary=150000&...), not "
    "after \"?\": nothing was filled in";

// What a page says of a link it could not read, the reason given:
//   LinkRefusal("Eid: ...") == "The calculation in this link could not be read: Eid: ..."
std::string LinkRefusal(std::string_view reason);
// The reason for a fragment whose percent escapes cannot be decoded.
inline constexpr const char* kBrokenPercentEscape =
    "a broken % escape, a % not followed by two hexadecimal digits";

}  // namespace form
