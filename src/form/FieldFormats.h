#pragma once

#include "tax/SalaryFigures.h"

namespace form {

// Whole currency units for the inputs and the total; the tax and net figures with two decimals
// and negatives in parentheses.
inline constexpr const char* kIntegerFormat = "#,##0;-#,##0;0";
inline constexpr const char* kMoneyFormat = ",0.00;(,0.00)";

// The words of every figure, one row each and named once: its key (the column of a payroll, the
// key of a share link, and with an "e" before it the name of its field in every front-end), its
// caption beside the field without the window's colon, and the display format of its field.
struct FigureWords {
  const char* key;
  const char* caption;
  const char* format;
};
inline constexpr FigureWords kVocabulary[tax::kFigureCount] = {
    {"MonthlySalary", "Monthly Salary", kIntegerFormat},
    {"Eid", "Eid/Christmas Bonus", kIntegerFormat},
    {"Performance", "Performance Bonus", kIntegerFormat},
    {"Leave", "Leave Encashment", kIntegerFormat},
    {"OverTime", "Overtime", kIntegerFormat},
    {"Other", "Other", kIntegerFormat},
    {"Gratuity", "Gratuity", kIntegerFormat},
    {"TotalTaxable", "Total Taxable Income", kIntegerFormat},
    {"AnnualTax", "Annual Tax Liability", kMoneyFormat},
    {"MonthlyTax", "Monthly Tax Liability", kMoneyFormat},
    {"AnnualIncome", "Net Annual Income", kMoneyFormat},
    {"NetMonthlySalary", "Net Monthly Salary", kMoneyFormat},
};

// The words of the tax year, beside the figures' own: the key of a payroll's column and of a
// share link, and the caption of the control that chooses it.
inline constexpr const char* kTaxYearKey = "TaxYear";
inline constexpr const char* kTaxYearCaption = "Tax year";
// The year the figures are compared with: the key of a share link, and its control's caption.
inline constexpr const char* kCompareYearKey = "CompareTaxYear";
inline constexpr const char* kCompareYearCaption = "Compare with";

// The words of the net monthly salary a search for the salary aims at: the key of a payroll's
// column and of a share link, and the caption of the field that takes it.
inline constexpr const char* kTargetNetKey = "TargetNetMonthlySalary";
inline constexpr const char* kTargetNetCaption = "Net monthly salary wanted";

// A figure's key: "OverTime".
constexpr const char* Key(tax::Figure figure) {
  return kVocabulary[static_cast<std::size_t>(figure)].key;
}

// The caption of the field that shows a figure, without the window's colon.
constexpr const char* Caption(tax::Figure figure) {
  return kVocabulary[static_cast<std::size_t>(figure)].caption;
}

// The display format of the field that shows a figure.
constexpr const char* DisplayFormat(tax::Figure figure) {
  return kVocabulary[static_cast<std::size_t>(figure)].format;
}

}  // namespace form
