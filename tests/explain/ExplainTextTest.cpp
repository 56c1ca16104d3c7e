/*
 * Pins the exact wording given to a salary tax calculation: the working behind one figure, the
 * whole calculation as text and HTML table, and one income under two tax years. Most tests fill a
 * few inputs, let tax::Calculate write the outputs for a schedule, then pass both to tax::Explain
 * and its result to the text functions. That order matters, because Explain reads the outputs
 * Calculate wrote. An empty explanation stands for stale figures and has its own sentence. The
 * expected strings contain the tax tables' rates and limits, so a change to a table breaks them
 * too.
 */
#include "explain/ExplainText.h"

#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "explain/YearComparison.h"
#include "form/FieldFormats.h"
#include "tax/Compare.h"
#include "tax/TaxYears.h"

namespace {

using tax::Figure;

// The whole total goes in as Gratuity with every other input zero, so the taxable total equals the
// argument exactly. A monthly salary would be multiplied by 12 and could not hit every total. The
// optional is passed on as it is, since FigureWorking accepts an empty one.
std::optional<tax::Explanation> ExplainTotal(double total) {
  tax::SalaryFigures f{};
  f.Gratuity = total;
  tax::Calculate(f, tax::SalarySchedule());
  return tax::Explain(f, tax::SalarySchedule());
}

TEST(FigureWorking, TheAnnualTaxOnATotalOf2212000) {
  // By hand: 2,212,000 − 1,800,000 = 412,000 in the band, 17.5 % of it is 72,100, and with the
  // 140,000 of the lower bands the tax is 212,100. The average is 212,100 / 2,212,000 = 9.59 %,
  // and 2,500,000 − 2,212,000 leaves 288,000 to the next band.
  EXPECT_EQ(explain::FigureWorking(ExplainTotal(2'212'000), Figure::AnnualTax, kEnglish),
            "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %\n"
            "140,000 + 17.5 % × 412,000 = 212,100.00\n"
            "Marginal rate 17.5 %, average 9.59 %\n"
            "288,000 more reaches the 20 % band\n"
            "1,000 more income adds 175.00 of tax\n"
            "Rounded to the rupee: 212,100\n"
            "Tax year 2013-14, Finance Act 2013");
  // The symbols change the numbers alone, rates included (17,5 %); the words stay English.
  EXPECT_EQ(explain::FigureWorking(ExplainTotal(2'212'000), Figure::AnnualTax, kGerman),
            "Band 5: over 1.800.000 up to 2.500.000 at 17,5 %\n"
            "140.000 + 17,5 % × 412.000 = 212.100,00\n"
            "Marginal rate 17,5 %, average 9,59 %\n"
            "288.000 more reaches the 20 % band\n"
            "1.000 more income adds 175,00 of tax\n"
            "Rounded to the rupee: 212.100\n"
            "Tax year 2013-14, Finance Act 2013");
}

// The name becomes the end of the generated test's name, so it must be unique in the list and use
// only letters, digits and underscores. The working is compared whole, line breaks included.
struct WorkingCase {
  std::string name;
  double total;
  Figure figure;
  std::string working;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const WorkingCase& c, std::ostream* os) {
  *os << c.name;
}

class WorkingTest : public testing::TestWithParam<WorkingCase> {};

TEST_P(WorkingTest, ShowsThePartOfTheWorkingBehindTheFigure) {
  const WorkingCase& c = GetParam();
  EXPECT_EQ(explain::FigureWorking(ExplainTotal(c.total), c.figure, kEnglish), c.working);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, WorkingTest,
    testing::Values(WorkingCase{"Total", 2'212'000, Figure::TotalTaxable,
                                "Monthly salary × 12 + the six yearly extras = 2,212,000\n"
                                "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %"},
                    WorkingCase{"MonthlyTax", 2'212'000, Figure::MonthlyTax,
                                "Annual tax / 12: 212,100.00 / 12 = 17,675.00"},
                    WorkingCase{
                        "AnnualIncome", 2'212'000, Figure::AnnualIncome,
                        "Total taxable income − annual tax: 2,212,000 − 212,100.00 = 1,999,900.00"},
                    WorkingCase{"NetMonthly", 2'212'000, Figure::NetMonthlySalary,
                                "Total taxable income / 12 − monthly tax: 184,333.33 − 17,675.00 = "
                                "166,658.33"},
                    WorkingCase{"TaxFree", 360'000, Figure::AnnualTax,
                                "Tax-free: a yearly income of 400,000 or less\n"
                                "Marginal rate 0 %, average 0.00 %\n"
                                "40,000 more reaches the 5 % band\n"
                                "1,000 more income adds 0.00 of tax\n"
                                "Rounded to the rupee: 0\n"
                                "Tax year 2013-14, Finance Act 2013"},
                    WorkingCase{"NegativeTotal", -12'000, Figure::AnnualTax,
                                "Tax-free: a yearly income of 400,000 or less\n"
                                "Marginal rate 0 %\n"
                                "412,000 more reaches the 5 % band\n"
                                "1,000 more income adds 0.00 of tax\n"
                                "Rounded to the rupee: 0\n"
                                "Tax year 2013-14, Finance Act 2013"},
                    WorkingCase{"BottomOfBand2", 750'000.01, Figure::AnnualTax,
                                "Band 2: over 750,000 up to 1,400,000 at 10 %\n"
                                "17,500 + 10 % × 0.01 = 17,500.00\n"
                                "Marginal rate 10 %, average 2.33 %\n"
                                "649,999.99 more reaches the 12.5 % band\n"
                                "1,000 more income adds 100.00 of tax\n"
                                "Rounded to the rupee: 17,500\n"
                                "Tax year 2013-14, Finance Act 2013"},
                    WorkingCase{"TopBand", 10'000'000, Figure::AnnualTax,
                                "Band 10: over 7,000,000 at 30 %\n"
                                "1,425,000 + 30 % × 3,000,000 = 2,325,000.00\n"
                                "Marginal rate 30 %, average 23.25 %\n"
                                "Top band: no higher rate\n"
                                "1,000 more income adds 300.00 of tax\n"
                                "Rounded to the rupee: 2,325,000\n"
                                "Tax year 2013-14, Finance Act 2013"},
                    WorkingCase{"InputsHaveNone", 2'212'000, Figure::Gratuity, ""}),
    [](const testing::TestParamInfo<WorkingCase>& info) { return info.param.name; });

// No explanation means no numbers to show, so the sentence replaces every line of the working, the
// tax year's included.
TEST(FigureWorking, StaleFiguresSaySo) {
  EXPECT_EQ(explain::FigureWorking(std::nullopt, Figure::AnnualTax, kEnglish),
            "These figures are from before the last change: its total was too large to compute.");
}

TEST(WholeCalculation, ListsEveryFigureThenTheWorkingAsTextAndTable) {
  const tax::Schedule& schedule = tax::SalarySchedule();
  std::array<std::string, tax::kFigureCount> shown;
  tax::SalaryFigures f{};
  f.Gratuity = 2'212'000;
  tax::Calculate(f, schedule);
  // Each figure's enum value is its index in the array, so the values must stay below
  // kFigureCount. The format depends on the figure: the total shows as 2,212,000 but the annual
  // tax as 212,100.00.
  for (const Figure figure : tax::kFigures) {
    shown[static_cast<std::size_t>(figure)] =
        amount::FormatAmount(tax::AmountOf(f, figure), form::DisplayFormat(figure), kEnglish);
  }
  const explain::Calculation c =
      explain::WholeCalculation(shown, schedule, tax::Explain(f, schedule), kEnglish);
  // The cut falls just before the line break that opens the Working heading, so the expected text
  // ends with the last figure's own line break. If the heading went missing, the whole text would
  // be compared and the test would fail.
  EXPECT_EQ(c.text.substr(0, c.text.find("\nWorking\n")),
            "Pakistan Salary/Income Tax Calculator 2013-14\n"
            "Monthly Salary: 0\nEid/Christmas Bonus: 0\nPerformance Bonus: 0\n"
            "Leave Encashment: 0\nOvertime: 0\nOther: 0\nGratuity: 2,212,000\n"
            "Total Taxable Income: 2,212,000\nAnnual Tax Liability: 212,100.00\n"
            "Monthly Tax Liability: 17,675.00\nNet Annual Income: 1,999,900.00\n"
            "Net Monthly Salary: 166,658.33\n");
  EXPECT_NE(c.text.find("140,000 + 17.5 % × 412,000 = 212,100.00\n"), std::string::npos);
  EXPECT_NE(c.html.find("<tr><td>Annual Tax Liability</td><td align=\"right\">212,100.00</td>"
                        "</tr>"),
            std::string::npos);
  // A line of working has no separate value, so its cell spans both columns of the table.
  EXPECT_NE(c.html.find("<tr><td colspan=\"2\">Rounded to the rupee: 212,100</td></tr>"),
            std::string::npos);
  // 9 is the length of the closing tag with its line break, so this checks that nothing follows
  // the table.
  EXPECT_EQ(c.html.rfind("</table>\n"), c.html.size() - 9);
  EXPECT_EQ(c.text.find("Version"), std::string::npos);  // the window gives none

  // the page's copy ends with its version, escaped in the table
  const explain::Calculation versioned = explain::WholeCalculation(
      shown, schedule, tax::Explain(f, schedule), kEnglish, "1.0+a&b<\"c>");
  // the year's line once, after all the working, where every figure's working would repeat it
  EXPECT_TRUE(versioned.text.ends_with(
      "= 166,658.33\nTax year 2013-14, Finance Act 2013\n\nVersion 1.0+a&b<\"c>\n"))
      << versioned.text;
  // The first and last positions agree only if the line is not repeated; the check above has
  // already shown that it is there.
  EXPECT_EQ(versioned.text.find("Tax year 2013-14, Finance Act 2013"),
            versioned.text.rfind("Tax year 2013-14, Finance Act 2013"));
  EXPECT_TRUE(versioned.html.ends_with(
      "<tr><td colspan=\"2\">Version 1.0+a&amp;b&lt;&quot;c&gt;</td></tr>\n</table>\n"))
      << versioned.html;
}

// Where another year is compared, the copy carries it: its figures and each change in words.
TEST(WholeCalculation, CarriesTheComparison) {
  // The lookup's pointer is followed without a check, so these labels must name years in the
  // table.
  const tax::Schedule& year = *tax::FindTaxYear("2026-27").schedule;
  const tax::Schedule& other = *tax::FindTaxYear("2025-26").schedule;
  tax::SalaryFigures f{};
  f.MonthlySalary = 300000;
  // The figures are calculated by the first year and must be explained by that same year below. At
  // 300,000 a month, 3,600,000 a year, the tax is 416,000 in 2026-27 against 466,000 in 2025-26,
  // which gives the 50,000 less.
  tax::Calculate(f, year);
  std::array<std::string, tax::kFigureCount> shown;
  for (const Figure figure : tax::kFigures)
    shown[static_cast<std::size_t>(figure)] =
        amount::FormatAmount(tax::AmountOf(f, figure), form::DisplayFormat(figure), kEnglish);
  const explain::YearComparison compared = explain::CompareYears(f, year, other, kEnglish);
  const explain::Calculation c = explain::WholeCalculation(shown, year, tax::Explain(f, year),
                                                           kEnglish, "", &compared, other.taxYear);
  EXPECT_NE(c.text.find("\nChange (2026-27 minus 2025-26)\nAnnual Tax Liability 2025-26: "
                        "466,000.00; 50,000.00 less in 2026-27\n"),
            std::string::npos)
      << c.text;
  EXPECT_NE(c.text.find(compared.whatChanged), std::string::npos);
}

// After an overflow the figures shown are stale: the working says so once, not for each figure.
TEST(WholeCalculation, StaleFiguresAreSaidToBeStaleOnce) {
  std::array<std::string, tax::kFigureCount> shown;
  // The texts themselves don't matter here; what makes the figures stale is the empty explanation
  // passed below.
  shown.fill("0");
  const explain::Calculation c =
      explain::WholeCalculation(shown, tax::SalarySchedule(), std::nullopt, kEnglish);
  const std::string stale = "These figures are from before the last change";
  EXPECT_EQ(c.text.substr(c.text.find("\nWorking\n")),
            "\nWorking\nThese figures are from before the last change: its total was too large "
            "to compute.\n");
  // A second copy in the table would put the last position after the first.
  EXPECT_EQ(c.html.find(stale), c.html.rfind(stale));
}

}  // namespace

namespace {

// Both incomes count towards the taxable total, but only the second counts as other than salary.
// In the 2019-20 case 300,000 of 1,200,000 is 25 %, which brings in the closing note about the 75
// % condition.
struct YearWorkingCase {
  const char* year;
  double salaryIncome;  // yearly, as Gratuity
  double otherIncome;
  std::string working;  // the annual tax's working, whole
};

// Each step a year adds has its line, the marginal rate and what 1,000 more adds stay right
// across a flat amount, the minimum and the surcharge cliff, and the year and its Act close it.
TEST(YearWorking, EachStepOfTheYearIsShown) {
  // The numbers by hand. Minimum: 5 % of 10,000 is 500, raised by 1,500 to 2,000; 1,000 more
  // income gives 550, still under the minimum, so it adds nothing. Surcharge cliff: exactly
  // 10,000,000 is not yet above the threshold, but 1,000 more makes the tax 2,765,350 × 1.1 =
  // 3,041,885, which is 276,885 more. Past the cliff the marginal rate includes the surcharge: 35
  // % × 1.09 = 38.15 %. At a band's exact top, 1,200,000, the rate is still 5 % while the next
  // 1,000 is taxed at 10 %, adding 100.
  const YearWorkingCase cases[] = {
      {"2018-19", 420'000, 0,
       "Band 1: over 400,000 up to 800,000, a flat 1,000\n"
       "A flat 1,000 for the year = 1,000.00\n"
       "Marginal rate 0 %, average 0.24 %\n"
       "380,000 more reaches the flat 2,000 band\n"
       "1,000 more income adds 0.00 of tax\n"
       "Rounded to the rupee: 1,000\n"
       "Tax year 2018-19, Finance Supplementary (Amendment) Act 2018"},
      {"2018-19", 1'210'000, 0,
       "Band 3: over 1,200,000 up to 2,500,000 at 5 %\n"
       "0 + 5 % × 10,000 = 500.00\n"
       "Raised to the minimum of 2,000 above 800,000: + 1,500\n"
       "Marginal rate 0 %, average 0.17 %\n"
       "1,290,000 more reaches the 15 % band\n"
       "1,000 more income adds 0.00 of tax\n"
       "Rounded to the rupee: 2,000\n"
       "Tax year 2018-19, Finance Supplementary (Amendment) Act 2018"},
      {"2024-25", 10'000'000, 0,
       "Band 5: over 4,100,000 at 35 %\n"
       "700,000 + 35 % × 5,900,000 = 2,765,000.00\n"
       "Marginal rate 35 %, average 27.65 %\n"
       "Top band: no higher rate\n"
       "1,000 more income adds 276,885.00 of tax: above 10,000,000 the 10 % surcharge applies to "
       "the whole tax\n"
       "Rounded to the rupee: 2,765,000\n"
       "Tax year 2024-25, Finance Act 2024"},
      {"2025-26", 12'000'000, 0,
       "Band 5: over 4,100,000 at 35 %\n"
       "616,000 + 35 % × 7,900,000 = 3,381,000.00\n"
       "9 % of the tax (income above 10,000,000): 9 % × 3,381,000 = 304,290; with it "
       "3,685,290.00\n"
       "Marginal rate 38.15 %, average 30.71 %\n"
       "Top band: no higher rate\n"
       "1,000 more income adds 381.50 of tax\n"
       "Rounded to the rupee: 3,685,290\n"
       "Tax year 2025-26, Finance Act 2025"},
      {"2019-20", 900'000, 300'000,
       "Band 1: over 600,000 up to 1,200,000 at 5 %\n"
       "0 + 5 % × 600,000 = 30,000.00\n"
       "Marginal rate 5 %, average 2.50 %\n"
       "0 more reaches the 10 % band\n"
       "1,000 more income adds 100.00 of tax\n"
       "Rounded to the rupee: 30,000\n"
       "Tax year 2019-20, Finance Act 2019\n"
       "Other income is 25.00 % of the total: this table is for people whose salary is more than "
       "75 % of their taxable income, so another may apply"},
  };
  for (const YearWorkingCase& c : cases) {
    // All the cases run in one test, so the trace tells which year and income a failure belongs
    // to.
    SCOPED_TRACE(std::string(c.year) + " " + std::to_string(c.salaryIncome));
    const tax::Schedule& schedule = *tax::FindTaxYear(c.year).schedule;
    tax::SalaryFigures f{};
    f.Gratuity = c.salaryIncome;
    f.Other = c.otherIncome;
    tax::Calculate(f, schedule);
    EXPECT_EQ(explain::FigureWorking(tax::Explain(f, schedule), Figure::AnnualTax, kEnglish),
              c.working);
  }
  EXPECT_EQ(explain::YearLine(*tax::FindTaxYear("2025-26").schedule),
            "Tax year 2025-26, Finance Act 2025");
  EXPECT_EQ(explain::YearSummary(*tax::FindTaxYear("2018-19").schedule),
            "2018-19  Finance Supplementary (Amendment) Act 2018  minimum 2,000 above 800,000");
}

// What a change of year changed for one income.
TEST(WhatChanged, SaysTheBandAndStepsOfEachYearInOneSentence) {
  const amount::NumberSymbols english{",", ".", 2};
  // Compare calculates the same inputs under both years, and each set of figures is explained by
  // the schedule that produced it; swapping the schedules would mismatch figures and table. Both
  // explanations are dereferenced directly, so the income must be one that both years can
  // calculate.
  const auto said = [&](double monthly, const char* year, const char* other) {
    tax::SalaryFigures inputs{};
    inputs.MonthlySalary = monthly;
    const tax::Schedule& a = *tax::FindTaxYear(year).schedule;
    const tax::Schedule& b = *tax::FindTaxYear(other).schedule;
    const tax::Comparison c = tax::Compare(inputs, a, b);
    return explain::WhatChanged(*tax::Explain(c.figures, a), *tax::Explain(c.other, b), english);
  };
  // 12,000,000 a year is above the 10,000,000 threshold, so the earlier year names its surcharge.
  // Both rates are 35 %, so the base amount and the limit in brackets are what tell the bands
  // apart.
  EXPECT_EQ(said(1000000, "2026-27", "2025-26"),
            "In 2026-27 this income is in the 35 % band (1,424,000 + 35 % over 7,000,000), with "
            "no surcharge; in 2025-26 in the 35 % band (616,000 + 35 % over 4,100,000), plus the "
            "9 % surcharge.");
  EXPECT_EQ(said(100000, "2025-26", "2024-25"),
            "In 2025-26 this income is in the 1 % band (0 + 1 % over 600,000); in 2024-25 in the "
            "5 % band (0 + 5 % over 600,000).");
  // 540,000 a year lies above one year's tax-free limit of 400,000 and below the other's 600,000.
  EXPECT_EQ(said(45000, "2018-19", "2019-20"),
            "In 2018-19 this income is in the flat 1,000 band (over 400,000); in 2019-20 "
            "tax-free (600,000 or less).");
  // Where the tables agree, one sentence replaces the description of both bands.
  EXPECT_EQ(said(150000, "2014-15", "2013-14"),
            "2014-15 and 2013-14 tax this income by the same table.");
}

// One income beside another year: the other year's figures as their fields show them, and each
// change with its sign, the difference of the figures as shown.
TEST(YearComparison, ShowsTheOtherYearsFiguresAndSignedChanges) {
  tax::SalaryFigures inputs{};
  inputs.MonthlySalary = 300000;
  const explain::YearComparison c =
      explain::CompareYears(inputs, *tax::FindTaxYear("2026-27").schedule,
                            *tax::FindTaxYear("2025-26").schedule, kEnglish);
  // These two checks stop the test at once, because the lines below index into the list.
  ASSERT_EQ(c.error, "");
  ASSERT_EQ(c.figures.size(), 4u);
  EXPECT_EQ(c.figures[0].figure, Figure::AnnualTax);
  EXPECT_EQ(c.figures[0].other, "466,000.00");
  // The sign is the true minus, U+2212, not a hyphen. The escape takes exactly four hex digits, so
  // the 50 after it is part of the amount.
  EXPECT_EQ(c.figures[0].change, "\u221250,000.00");
  // the difference of the figures shown, 34,666.67 − 38,833.33, not the exact −4,166.666…
  // rounded on its own, which would be a paisa off what a reader subtracting them finds
  EXPECT_EQ(c.figures[1].change, "\u22124,166.66");
  EXPECT_EQ(c.figures[3].other, "261,166.67");
  EXPECT_EQ(c.figures[3].change, "+4,166.66");  // 265,333.33 − 261,166.67
  // the direction in words too: which year is taken from which, and which way each goes
  EXPECT_EQ(c.changeCaption, "Change (2026-27 minus 2025-26)");
  EXPECT_EQ(c.figures[0].inWords, "50,000.00 less in 2026-27");
  EXPECT_EQ(c.figures[3].inWords, "4,166.66 more in 2026-27");
  // The direction is read from the sign, here a plain hyphen, which is then dropped. A zero is
  // recognised with a decimal comma too.
  EXPECT_EQ(explain::ChangeInWords("-561290.00", "2026-27"), "561290.00 less in 2026-27");
  EXPECT_EQ(explain::ChangeInWords("0,00", "2026-27"), "the same in both years");
  // Position 0 means that the sentence starts with these words.
  EXPECT_EQ(c.whatChanged.find("In 2026-27 this income is in the 25 % band"), 0u) << c.whatChanged;

  inputs.MonthlySalary = 40000;  // tax-free in both: no sign on a zero change
  EXPECT_EQ(explain::CompareYears(inputs, *tax::FindTaxYear("2026-27").schedule,
                                  *tax::FindTaxYear("2025-26").schedule, kEnglish)
                .figures[0]
                .change,
            "0.00");
  // Twelve times 1e308 is beyond the largest double, about 1.8e308, so the comparison must report
  // an error.
  inputs.MonthlySalary = 1e308;
  EXPECT_NE(
      explain::CompareYears(inputs, tax::SalarySchedule(), tax::SalarySchedule(), kEnglish).error,
      "");
}

}  // namespace
