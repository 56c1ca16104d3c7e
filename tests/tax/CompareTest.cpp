#include "tax/Compare.h"

#include <gtest/gtest.h>

#include "tax/TaxYears.h"

namespace {

using tax::Figure;

const tax::Schedule& Year(const char* name) {
  return *tax::FindTaxYear(name).schedule;
}

tax::SalaryFigures Income(double monthly, double eid = 0) {
  tax::SalaryFigures inputs{};
  inputs.MonthlySalary = monthly;
  inputs.Eid = eid;
  return inputs;
}

// Published yearly taxes of two years for the same income: each year's figure, and the change
// their difference, exactly.
TEST(Compare, GivesBothYearsAndTheirExactDifference) {
  const struct {
    const char* year;
    const char* other;
    tax::SalaryFigures inputs;
    double tax;
    double otherTax;
  } cases[] = {
      {"2025-26", "2024-25", Income(100000), 6000, 30000},
      {"2025-26", "2024-25", Income(300000), 466000, 550000},
      {"2025-26", "2024-25", Income(1000000), 3685290, 3811500},  // both with their surcharge
      {"2026-27", "2025-26", Income(1000000), 3174000, 3685290},
      {"2026-27", "2025-26", Income(800000, 400000), 2474000, 2681000},  // at the threshold
  };
  for (const auto& c : cases) {
    const tax::Comparison compared = tax::Compare(c.inputs, Year(c.year), Year(c.other));
    EXPECT_EQ(compared.figures.AnnualTax, c.tax) << c.year << " " << c.inputs.MonthlySalary;
    EXPECT_EQ(compared.other.AnnualTax, c.otherTax) << c.other << " " << c.inputs.MonthlySalary;
    EXPECT_EQ(compared.change.AnnualTax, c.tax - c.otherTax);
    for (const Figure figure : tax::kChangedFigures)
      EXPECT_EQ(tax::ChangeOf(compared, figure),
                tax::AmountOf(compared.figures, figure) - tax::AmountOf(compared.other, figure));
  }
  // a monthly figure's change is the difference of the two doubles, not of their cents
  const tax::Comparison monthly = tax::Compare(Income(300000), Year("2026-27"), Year("2025-26"));
  EXPECT_EQ(monthly.figures.MonthlyTax, 416000.0 / 12);  // 34,666.67 as the window shows it
  EXPECT_EQ(monthly.change.MonthlyTax, 416000.0 / 12 - 466000.0 / 12);
}

// Where a year changes its rule: every bound once, in order, and the thresholds.
TEST(RuleLimits, EveryBoundOnceAndTheThresholds) {
  EXPECT_EQ(tax::RuleLimits(Year("2025-26")),
            (std::vector<double>{600000, 1200000, 2200000, 3200000, 4100000, 10000000}));
  EXPECT_EQ(tax::RuleLimits(Year("2018-19")),
            (std::vector<double>{400000, 800000, 1200000, 2500000, 4000000, 8000000}));
}

}  // namespace
