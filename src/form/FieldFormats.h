#pragma once

#include "tax/SalaryFigures.h"

namespace form {

// Whole currency units for the inputs and the total; the tax and net figures with two decimals
// and negatives in parentheses.
inline constexpr const char* kIntegerFormat = "#,##0;-#,##0;0";
inline constexpr const char* kMoneyFormat = ",0.00;(,0.00)";

// The caption of the field that shows a figure, without the window's colon.
constexpr const char* Caption(tax::Figure figure) {
  constexpr const char* kCaptions[tax::kFigureCount] = {"Monthly Salary",
                                                        "Eid/Christmas Bonus",
                                                        "Performance Bonus",
                                                        "Leave Encashment",
                                                        "Overtime",
                                                        "Other",
                                                        "Gratuity",
                                                        "Total Taxable Income",
                                                        "Annual Tax Liability",
                                                        "Monthly Tax Liability",
                                                        "Net Annual Income",
                                                        "Net Monthly Salary"};
  return kCaptions[static_cast<std::size_t>(figure)];
}

// The display format of the field that shows a figure.
constexpr const char* DisplayFormat(tax::Figure figure) {
  return figure <= tax::Figure::TotalTaxable ? kIntegerFormat : kMoneyFormat;
}

}  // namespace form
