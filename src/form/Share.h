#pragma once

// A calculation in a link: the seven inputs in a URL fragment, by their field names without the
// "e", in machine form (digits, "." and an exponent, no grouping), so that a link reads the same
// in every language. A fragment never reaches a server.
//   ShareFragment(figures with MonthlySalary 150000 and Eid 100000) ==
//     "MonthlySalary=150000&Eid=100000&Performance=0&Leave=0&OverTime=0&Other=0&Gratuity=0"

#include <array>
#include <string>
#include <string_view>

#include "tax/SalaryFigures.h"

namespace form {

std::string ShareFragment(const tax::SalaryFigures& figures);

struct SharedInputs {
  std::array<double, tax::kInputCount> inputs{};  // MonthlySalary to Gratuity
  std::string error;  // why the fragment is refused; empty where it is read
};

// Reads a fragment (without its "#"): each input at most once, in any order, missing ones 0.
// Anything else refuses the whole fragment, with the reason.
//   ReadShareFragment("Eid=1.5e3").inputs[1] == 1500
//   ReadShareFragment("Eid=1,500").error == "Eid: \"1,500\" is not an amount: ..."
SharedInputs ReadShareFragment(std::string_view fragment);

}  // namespace form
