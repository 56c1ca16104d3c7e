/*
 * Tests the search that goes backwards from a wanted net salary, annual income or annual tax to
 * the smallest monthly salary that gives it. Each answer is put through the forward calculation
 * again: the salary must reach the target and the one a paisa lower must not. Shown, ShownValue
 * and Reaches do this on the displayed two-decimal figure, and Paisa steps between neighbouring
 * salaries. Further tests pin exact answers and the messages for targets that cannot be met.
 */
#include "solve/SalaryFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "amount/Amount.h"
#include "tax/TaxYears.h"

namespace {

using solve::Target;

const amount::NumberSymbols kEnglish{",", ".", 2};

// The figure a target aims at, as the window shows it, computed forward for a salary: the proof
// is checked by the ordinary calculation, never by the search's own code.
std::string Shown(Target target, double salary, tax::SalaryFigures extras,
                  const tax::Schedule& schedule) {
  // extras is a copy, so the caller's figures keep their own salary and can serve for several
  // probes.
  extras.MonthlySalary = salary;
  tax::Calculate(extras, schedule);
  const double figure = target == Target::kNetMonthlySalary ? extras.NetMonthlySalary
                        : target == Target::kAnnualIncome   ? extras.AnnualIncome
                                                            : extras.AnnualTax;
  return amount::FormatAmount(figure, ",0.00;(,0.00)", kEnglish);
}

// Turns the displayed text back into a number, "100,561.80" into 100561.8. Only commas are
// dropped, so the symbols in kEnglish must keep the comma for grouping and the point for decimals.
// std::stod throws if the text opens with a parenthesis.
double ShownValue(const std::string& shown) {
  std::string digits;
  for (const char c : shown)
    if (c != ',') digits += c;
  return std::stod(digits);
}

// Compares at the displayed precision: a net of 34666.666... shows as 34,666.67 and so reaches a
// target of 34666.67, which the raw double would miss.
bool Reaches(Target target, double amount, double salary, const tax::SalaryFigures& extras,
             const tax::Schedule& schedule) {
  return ShownValue(Shown(target, salary, extras, schedule)) >= amount;
}

// Moves in whole paisa and divides last, which gives the same double as the written decimal:
// 100561.80 with -1 becomes 10056179 / 100 = 100561.79. Adding -0.01 to the double could miss that
// value by a bit and break the exact comparisons below.
double Paisa(double salary, int more) {
  return static_cast<double>(std::llround(salary * 100) + more) / 100;
}

struct TargetCase {
  const char* year;
  Target target;
  double amount;
  double gratuity;  // one of the six extras
  // How many ranges above the answer must fall short of the target again.
  std::size_t shortfalls;
};

// Each answer proved by its neighbour, and each range of salaries that falls short again proved
// by both its ends and the salaries just outside them.
TEST(SalaryFor, TheSmallestSalaryThatReachesTheTargetWithItsProof) {
  const TargetCase cases[] = {
      {"2013-14", Target::kNetMonthlySalary, 145208.33, 0, 0},  // the window's example row
      {"2013-14", Target::kNetMonthlySalary, 33333.34, 0, 0},   // just above the tax-free limit
      {"2013-14", Target::kAnnualTax, 62500, 0, 0},             // a band's top
      {"2019-20", Target::kNetMonthlySalary, 250000, 400000, 0},
      {"2025-26", Target::kNetMonthlySalary, 100000, 0, 0},
      {"2025-26", Target::kNetMonthlySalary, 609916.66, 0, 1},  // just below the cliff
      {"2025-26", Target::kNetMonthlySalary, 600000, 0, 1},
      {"2025-26", Target::kNetMonthlySalary, 620000, 0, 0},  // only above it
      {"2024-25", Target::kAnnualIncome, 7000000, 0, 1},
      {"2025-26", Target::kAnnualTax, 3685290, 0, 0},  // the surcharge's published example
      {"2018-19", Target::kAnnualTax, 1000, 0, 0},     // the flat first row
      {"2018-19", Target::kAnnualTax, 2001, 0, 0},     // past the minimum zone
      {"2026-27", Target::kNetMonthlySalary, 0, 0, 0},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(std::string(c.year) + " " + std::to_string(c.amount));
    const tax::Schedule& schedule = *tax::FindTaxYear(c.year).schedule;
    tax::SalaryFigures extras{};
    extras.Gratuity = c.gratuity;
    const solve::Answer answer = solve::SalaryFor(c.target, c.amount, extras, schedule);
    ASSERT_EQ(answer.error, "");
    // Rounding to paisa must leave the answer unchanged.
    EXPECT_EQ(answer.salary, Paisa(answer.salary, 0)) << "a whole number of paisa";
    EXPECT_TRUE(Reaches(c.target, c.amount, answer.salary, extras, schedule));
    EXPECT_EQ(answer.figures.MonthlySalary, answer.salary);
    // A salary of 0 has no lower neighbour, so the proof from below applies only above it.
    if (answer.salary > 0) {
      ASSERT_TRUE(answer.below.has_value());
      EXPECT_FALSE(Reaches(c.target, c.amount, Paisa(answer.salary, -1), extras, schedule));
      EXPECT_EQ(answer.below->MonthlySalary, Paisa(answer.salary, -1));
    }
    ASSERT_EQ(answer.shortfalls.size(), c.shortfalls);
    // Both ends belong to the range: from and to fall short themselves, while the salaries a paisa
    // outside them reach the target.
    for (const solve::Shortfall& shortfall : answer.shortfalls) {
      EXPECT_TRUE(Reaches(c.target, c.amount, Paisa(shortfall.from, -1), extras, schedule));
      EXPECT_FALSE(Reaches(c.target, c.amount, shortfall.from, extras, schedule));
      EXPECT_FALSE(Reaches(c.target, c.amount, shortfall.to, extras, schedule));
      EXPECT_TRUE(Reaches(c.target, c.amount, Paisa(shortfall.to, 1), extras, schedule));
    }
  }
}

TEST(SalaryFor, TheHeadersExample) {
  const tax::Schedule& year = *tax::FindTaxYear("2025-26").schedule;
  EXPECT_EQ(solve::SalaryFor(Target::kNetMonthlySalary, 100000, {}, year).salary, 100561.80);
  // The range starts where the yearly income passes the 10000000 threshold: 833333.33 * 12 =
  // 9999999.96 stays under it, 833333.34 * 12 = 10000000.08 does not. The net salary drops there
  // and is back at the target only at 865843.42, one paisa after the range.
  const solve::Answer cliff = solve::SalaryFor(Target::kNetMonthlySalary, 609916.66, {}, year);
  EXPECT_EQ(cliff.salary, 833333.32);
  ASSERT_EQ(cliff.shortfalls.size(), 1u);
  EXPECT_EQ(cliff.shortfalls[0].from, 833333.34);
  EXPECT_EQ(cliff.shortfalls[0].to, 865843.41);
}

// The messages are compared whole. 9e14 gets past the check that stops 1e15, but it is twelve
// times the highest salary tried, so the search itself has to report it.
TEST(SalaryFor, RefusesWhatNoSalaryAnswers) {
  const struct {
    double amount;
    const char* error;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "the target is not a number"},
      {std::numeric_limits<double>::infinity(), "the target is not a number"},
      {-0.01, "the target is negative: no salary is needed for it"},
      {1e15, "the target is beyond what the calculator shows in full"},
      {9e14, "no monthly salary up to 75,000,000,000,000 reaches it"},
  };
  for (const auto& c : cases) {
    const solve::Answer answer =
        solve::SalaryFor(Target::kNetMonthlySalary, c.amount, {}, tax::SalarySchedule());
    EXPECT_EQ(answer.error, c.error) << c.amount;
  }
}

}  // namespace
