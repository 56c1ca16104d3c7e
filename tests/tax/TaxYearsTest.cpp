/*
 * Checks the built-in tax schedules against published figures and against a second, plainer
 * computation, then how a year's name leads to its schedule and how a schedule made at run time is
 * validated. Year() and FindTaxYear() turn a name into a schedule; Calculate() fills a set of
 * salary figures from it, while CalcMonthlyTax() and MonthlyTaxSteps() take a monthly income and
 * give the tax or its working. Published figures are compared to the paisa, figures that must
 * agree to the last bit by plain equality.
 */
#include "tax/TaxYears.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "extended/Extended.h"
#include "tax/SalaryFigures.h"

namespace {

// An unknown name throws with the lookup's own message, so a mistyped year shows up as that
// message and a null schedule is never dereferenced.
const tax::Schedule& Year(const char* name) {
  const tax::TaxYearLookup found = tax::FindTaxYear(name);
  if (!found.schedule) throw std::invalid_argument(found.error);
  return *found.schedule;
}

// To the paisa, as the window shows it.
long long Paisa(double amount) {
  // Rounds to the nearest whole paisa, halves away from zero, so that 2,000 / 12 = 166.666... and
  // the published 166.67 both give 16667.
  return std::llround(amount * 100);
}

// Each row gives one income and one tax and leaves the other field of each pair 0. As 0 means not
// given, an annual tax of 0 cannot be stated here: the test would compare the monthly tax instead.
struct Published {
  const char* year;
  double monthlySalary;  // 0: the income is yearly
  double yearly;
  double annualTax;  // 0: compare the monthly tax
  double monthlyTax;
};

// Published examples, recomputed from the Acts' tables.
TEST(TaxYears, GiveThePublishedFigures) {
  const Published examples[] = {
      {"2013-14", 111'996, 0, 76'895.20, 0},    {"2016-17", 238'171, 0, 331'110.40, 0},
      {"2018-19", 35'000, 0, 1'000, 0},         {"2018-19", 100'000, 0, 0, 166.67},
      {"2019-20", 100'000, 0, 0, 2'500},        {"2021-22", 0, 800'000, 10'000, 0},
      {"2021-22", 0, 1'800'000, 90'000, 0},     {"2022-23", 51'000, 0, 0, 25},
      {"2022-23", 60'000, 0, 0, 250},           {"2023-24", 70'000, 0, 0, 500},
      {"2023-24", 80'000, 0, 0, 750},           {"2022-23", 90'000, 0, 0, 1'000},
      {"2023-24", 100'000, 0, 0, 1'250},        {"2024-25", 0, 1'200'000, 30'000, 0},
      {"2024-25", 0, 2'400'000, 230'000, 0},    {"2024-25", 0, 3'600'000, 550'000, 0},
      {"2024-25", 0, 4'800'000, 945'000, 0},    {"2024-25", 0, 6'000'000, 1'365'000, 0},
      {"2024-25", 0, 9'600'000, 2'625'000, 0},  {"2024-25", 0, 12'000'000, 3'811'500, 0},
      {"2024-25", 0, 24'000'000, 8'431'500, 0}, {"2025-26", 0, 1'200'000, 6'000, 0},
      {"2025-26", 0, 2'400'000, 162'000, 0},    {"2025-26", 0, 3'600'000, 466'000, 0},
      {"2025-26", 0, 4'800'000, 861'000, 0},    {"2025-26", 0, 6'000'000, 1'281'000, 0},
      {"2025-26", 0, 9'600'000, 2'541'000, 0},  {"2025-26", 0, 12'000'000, 3'685'290, 0},
      {"2025-26", 0, 18'000'000, 5'974'290, 0}, {"2025-26", 0, 24'000'000, 8'263'290, 0},
      {"2026-27", 100'000, 0, 0, 500},          {"2026-27", 150'000, 0, 0, 6'000},
      {"2026-27", 200'000, 0, 0, 13'000},       {"2026-27", 300'000, 0, 0, 34'666.67},
      {"2026-27", 0, 1'000'000, 4'000, 0},      {"2026-27", 0, 3'000'000, 276'000, 0},
      {"2026-27", 0, 10'000'000, 2'474'000, 0}, {"2026-27", 0, 12'000'000, 3'174'000, 0},
  };
  for (const Published& p : examples) {
    SCOPED_TRACE(std::string(p.year) + " " + std::to_string(p.monthlySalary + p.yearly));
    tax::SalaryFigures f{};
    f.MonthlySalary = p.monthlySalary;
    // Gratuity enters the total once, while the salary is multiplied by 12: a yearly 800,000 goes
    // in unchanged, 51,000 a month counts as 612,000.
    f.Gratuity = p.yearly;
    tax::Calculate(f, Year(p.year));
    if (p.annualTax != 0) {
      EXPECT_EQ(Paisa(f.AnnualTax), Paisa(p.annualTax));
    } else {
      EXPECT_EQ(Paisa(f.MonthlyTax), Paisa(p.monthlyTax));
    }
  }
}

// The yearly tax by the table's own words, in long double: the row's fixed amount plus its rate
// on the excess, at least the minimum, grown by the surcharge.
long double Reference(const tax::Schedule& s, long double yearly) {
  long double tax = 0;
  // A bound belongs to the row below it: an income equal to above does not match, one equal to
  // upTo does. Below the first row nothing matches and the tax stays 0.
  for (const tax::Band& row : s.bands)
    if (yearly > row.above && yearly <= row.upTo)
      tax = row.fixed + (yearly - row.above) * row.ratePercent / 100;
  // The minimum comes before the surcharge, so a raised tax would be surcharged too. In 2018-19 an
  // income of 1,210,000 has 500 by its row and is raised to 2,000.
  if (s.minimum && yearly > s.minimum->above && tax < s.minimum->amount) tax = s.minimum->amount;
  // The surcharge is taken on the whole tax, not on the part above the threshold, hence the jump:
  // 2,765,000 at 10,000,000 in 2024-25 becomes about 3,041,500 a paisa later.
  if (s.surcharge && yearly > s.surcharge->above) tax = tax * (100 + s.surcharge->percent) / 100;
  return tax;
}

// Every year at and around each of its limits, generated from its data: each lower bound and a
// paisa above it, each upper bound, the minimum's and the surcharge's thresholds and a paisa
// above, and the whole zone where 2018-19's minimum matters.
TEST(TaxYears, EveryLimitOfEveryYearTaxesAsItsTableSays) {
  for (const tax::Schedule& s : tax::TaxYears()) {
    std::vector<double> incomes;
    for (const tax::Band& row : s.bands) {
      incomes.insert(incomes.end(), {row.above, row.above + 0.01, row.above + 1});
      if (std::isfinite(row.upTo)) incomes.insert(incomes.end(), {row.upTo - 0.01, row.upTo});
    }
    for (const double threshold :
         {s.minimum ? s.minimum->above : 0.0, s.surcharge ? s.surcharge->above : 0.0})
      if (threshold > 0) incomes.insert(incomes.end(), {threshold, threshold + 0.01});
    if (s.minimum)
      for (double a = 1'200'000; a <= 1'250'000; a += 2'500) incomes.push_back(a);
    for (const double yearly : incomes) {
      SCOPED_TRACE(std::string(s.taxYear) + " at " + std::to_string(yearly));
      tax::SalaryFigures f{};
      // Given as a yearly extra, the income reaches the total without the rounding that dividing
      // by 12 and multiplying back could bring.
      f.Other = yearly;
      tax::Calculate(f, s);
      const long double expected = Reference(s, yearly);
      // The allowance grows with the tax, about 0.000001 on 1,000,000; the fixed 1e-9 keeps it
      // above zero where the expected tax is 0.
      EXPECT_NEAR(static_cast<double>(f.AnnualTax), static_cast<double>(expected),
                  static_cast<double>(expected) * 1e-12 + 1e-9);
    }
  }
}

TEST(TaxYears, TheSurchargeCliffAndTheMinimumZone) {
  const double at = tax::CalcMonthlyTax(10'000'000.0 / 12, Year("2024-25"));
  EXPECT_EQ(at * 12, 2'765'000);
  // One paisa more adds 0.0035 at 35 %, then a tenth of the whole: 2,765,000.0035 × 1.1 =
  // 3,041,500.00385.
  const tax::TaxSteps above = tax::MonthlyTaxSteps(10'000'000.01 / 12, Year("2024-25"));
  EXPECT_TRUE(above.surchargeApplied);
  EXPECT_EQ(Paisa(above.monthlyTax * 12), Paisa(3'041'500.00385));

  // the surcharge in one extended chain; in double it comes out one bit lower
  EXPECT_EQ(tax::CalcMonthlyTax((ext::Extended(10'000'008.0) / 12.0).ToDouble(), Year("2025-26")),
            243'524.421);

  const tax::Schedule& y2019 = Year("2018-19");
  EXPECT_EQ(tax::CalcMonthlyTax(1'000'000.0 / 12, y2019), 2000.0 / 12);  // flat, not raised
  EXPECT_FALSE(tax::MonthlyTaxSteps(1'000'000.0 / 12, y2019).minimumApplied);
  const tax::TaxSteps raised = tax::MonthlyTaxSteps(1'210'000.0 / 12, y2019);
  EXPECT_TRUE(raised.minimumApplied);
  EXPECT_EQ(raised.monthlyTax, (ext::Extended(2000.0) / 12.0).ToDouble());
  // byRow keeps the tax from before the minimum is applied, so the 500 stays visible beside the
  // 2,000 charged.
  EXPECT_EQ(raised.byRow * 12, 500);
}

// The examples in Schedule.h and TaxYears.h.
TEST(TaxYears, TheHeadersExamples) {
  EXPECT_EQ(tax::CalcMonthlyTax(1'000'000.0 / 12, Year("2018-19")), 2000.0 / 12);
  EXPECT_EQ(tax::CalcMonthlyTax(1'210'000.0 / 12, Year("2018-19")), 2000.0 / 12);
  EXPECT_EQ(tax::CalcMonthlyTax(12'000'000.0 / 12, Year("2024-25")), 3'811'500.0 / 12);
  EXPECT_STREQ(tax::FindTaxYear(" 2025-2026 ").schedule->taxYear, "2025-26");
  EXPECT_EQ(tax::FindTaxYear("TY2014").schedule, &tax::SalarySchedule());
}

TEST(TaxYears, TwentyThirteenIsTheDefaultAndFirst) {
  EXPECT_EQ(&tax::SalarySchedule(), &tax::TaxYears().front());
  EXPECT_STREQ(tax::TaxYears().back().taxYear, "2026-27");
  EXPECT_EQ(tax::TaxYears().size(), 14u);
}

// A null label marks a name that is well formed but falls in a year the program does not hold. A
// single year names the tax year that ends in it, so 2026 is 2025-26 and FY13 is 2012-13, one
// before the first. 2099-00 is read across the turn of the century.
TEST(TaxYearNames, AcceptedAsPeopleWriteThem) {
  const std::pair<const char*, const char*> accepted[] = {
      {"2025-26", "2025-26"},
      {"2025-2026", "2025-26"},
      {"TY2026", "2025-26"},
      {"ty 2026", "2025-26"},
      {"2026", "2025-26"},
      {" \t2025/26 ", "2025-26"},
      {"2013-14", "2013-14"},
      {"TY2014", "2013-14"},
      {"2026-27", "2026-27"},
      {"1999-2000", nullptr},
      {"2099-00", nullptr},
      // the fiscal year July to June is the tax year that ends with it
      {"FY2025-26", "2025-26"},
      {"FY26", "2025-26"},
      {"fy 2026", "2025-26"},
      {"FY2014", "2013-14"},
      {"FY13", nullptr},
  };
  for (const auto& [name, label] : accepted) {
    SCOPED_TRACE(name);
    const tax::TaxYearLookup found = tax::FindTaxYear(name);
    if (label) {
      ASSERT_NE(found.schedule, nullptr) << found.error;
      EXPECT_STREQ(found.schedule->taxYear, label);
    } else {
      EXPECT_EQ(found.schedule, nullptr);
      EXPECT_TRUE(found.error.starts_with("no schedule for tax year ")) << found.error;
    }
  }
}

// Each kind of refusal has its own message. Text that names no tax year is quoted as it came, but
// a year not held is given in the normal form: 2013 is answered as 2012-13.
TEST(TaxYearNames, RefusedWithWhatWasGiven) {
  const std::pair<const char*, const char*> refused[] = {
      {"2031-32", "no schedule for tax year 2031-32; this program holds 2013-14 to 2026-27"},
      {"2013", "no schedule for tax year 2012-13; this program holds 2013-14 to 2026-27"},
      {"2025-27",
       "\"2025-27\" names no tax year: its two years must follow each other, as in "
       "2025-26"},
      {"2025-2025",
       "\"2025-2025\" names no tax year: its two years must follow each other, as "
       "in 2025-26"},
      {"",
       "\"\" names no tax year; write it as 2025-26, 2025-2026, TY2026 or 2026 (this program "
       "holds 2013-14 to 2026-27)"},
      {"latest",
       "\"latest\" names no tax year; write it as 2025-26, 2025-2026, TY2026 or 2026 "
       "(this program holds 2013-14 to 2026-27)"},
  };
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    const tax::TaxYearLookup found = tax::FindTaxYear(name);
    EXPECT_EQ(found.schedule, nullptr);
    EXPECT_EQ(found.error, message);
  }
  // Here just the refusal counts, not its wording. TY takes a single year and no pair, and the
  // eighth entry is written in fullwidth digits.
  for (const char* malformed :
       {"20256", "2025-266", "TY2025-26", "2025 -26", "12025", "2025-", "TY", "２０２６", "2026x",
        "FY", "FY2", "FY 26-27", "FYTY2026", "FY2025-27"}) {
    SCOPED_TRACE(malformed);
    EXPECT_EQ(tax::FindTaxYear(malformed).schedule, nullptr);
  }
}

// A schedule made at run time is checked as the built-in ones are.
TEST(OwnedSchedules, AreValidatedLikeTheBuiltInOnes) {
  using tax::Band;
  const tax::OwnedSchedule sound(
      "Bill 2027", "Finance Bill 2027",
      {{500'000, 1'000'000, 10, 0}, {1'000'000, tax::kNoLimit, 20, 50'000}});
  EXPECT_EQ(tax::CalcMonthlyTax(2'000'000.0 / 12, sound.View()) * 12, 250'000);
  // The first three start from the sound schedule and break one rule each. The 101 % row comes
  // with 505,000 above it, which is 101 % of 500,000, so that the rate and not the fixed amount is
  // what gets refused.
  const std::pair<std::vector<Band>, const char*> faulty[] = {
      {{{500'000, 1'000'000, 10, 0}, {1'000'000, tax::kNoLimit, 20, 50'001}},
       "row 2: the fixed amount must be the tax at the top of the row below"},
      {{{500'000, 1'000'000, 10, 0}, {1'100'000, tax::kNoLimit, 20, 50'000}},
       "row 2: a row must start where the row below ends"},
      {{{500'000, 1'000'000, 101, 0}, {1'000'000, tax::kNoLimit, 20, 505'000}},
       "row 1: a rate must lie from 0 to 100 %"},
      {{{500'000, 1'000'000, 10, 0}}, "row 1: only the top row has no upper bound"},
      {{}, "a schedule needs at least one row"},
  };
  for (const auto& [rows, message] : faulty) {
    SCOPED_TRACE(message);
    try {
      tax::OwnedSchedule("x", "y", rows);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
