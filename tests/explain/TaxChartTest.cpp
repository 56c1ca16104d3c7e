#include "explain/TaxChart.h"

#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "explain/ExplainText.h"
#include "schedule/ScheduleFile.h"
#include "tax/TaxYears.h"

namespace {

const tax::Schedule& Year(const char* name) {
  return *tax::FindTaxYear(name).schedule;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// The chart's range holds the salary; the cliff stands upright, computed on both sides; the
// table alternative lists each limit with the calculation's own figures.
TEST(TaxChart, DrawsTheCalculationsOwnFiguresWithTheCliffUpright) {
  tax::SalaryFigures inputs{};
  inputs.MonthlySalary = 1000000;
  const explain::Chart chart = explain::TaxChart(inputs, Year("2025-26"), nullptr, kEnglish);
  EXPECT_EQ(chart.highest, 1500000);
  EXPECT_EQ(Count(chart.svg, "<path class=\"tax\""), 1u);
  EXPECT_EQ(Count(chart.svg, "<path class=\"net\""), 1u);
  // five bounds from 600,000 to 4,100,000 a year, and the cliff at 10,000,000
  EXPECT_EQ(Count(chart.svg, "class=\"limit\""), 6u);
  EXPECT_NE(chart.svg.find(">surcharge</text>"), std::string::npos);
  EXPECT_NE(chart.svg.find("class=\"you\""), std::string::npos);
  // both sides of the cliff at 10,000,000 a year, by the calculation
  for (const double monthly : {10000000.0 / 12, 10000000.0 / 12 + 0.01}) {
    tax::SalaryFigures f = inputs;
    f.MonthlySalary = monthly;
    tax::Calculate(f, Year("2025-26"));
    const std::string row = amount::FormatAmount(monthly, ",0.00", kEnglish) + "</th><td>" +
                            amount::FormatAmount(f.MonthlyTax, ",0.00", kEnglish) + "</td><td>" +
                            amount::FormatAmount(f.NetMonthlySalary, ",0.00", kEnglish) + "</td>";
    EXPECT_NE(chart.table.find(row), std::string::npos) << row;
  }
  EXPECT_NE(chart.table.find("1,000,000.00 (yours)</th><td>307,107.50</td><td>692,892.50</td>"),
            std::string::npos);
}

// Ticks at round amounts, labels short enough not to overlap at any size, the salary marked as
// typed, and a salary beyond what it draws said in the chart's place.
TEST(TaxChart, RoundTicksShortLabelsAndWhatItCannotDraw) {
  tax::SalaryFigures inputs{};
  inputs.MonthlySalary = 90000.5;
  const explain::Chart chart = explain::TaxChart(inputs, Year("2025-26"), nullptr, kEnglish);
  EXPECT_EQ(chart.highest, 150000);
  // steps of 50,000 rather than quarters of 37,500
  for (const char* tick : {">50,000<", ">100,000<", ">150,000<"})
    EXPECT_NE(chart.svg.find(tick), std::string::npos) << tick;
  EXPECT_EQ(chart.svg.find(">37,500<"), std::string::npos);
  EXPECT_NE(chart.summary.find("the salary 90,000.50 is marked"), std::string::npos)
      << chart.summary;
  inputs.MonthlySalary = 2e12;
  const explain::Chart huge = explain::TaxChart(inputs, Year("2025-26"), nullptr, kEnglish);
  EXPECT_NE(huge.svg.find(">1 trillion<"), std::string::npos) << "abbreviated, not 13 digits";
  EXPECT_EQ(huge.svg.find(">1,000,000,000,000<"), std::string::npos);
  inputs.MonthlySalary = 1e13;
  const explain::Chart beyond = explain::TaxChart(inputs, Year("2025-26"), nullptr, kEnglish);
  EXPECT_EQ(beyond.svg, "");
  EXPECT_EQ(beyond.summary, explain::kTooLargeToChart);
}

// Another year is drawn dashed beneath, in the table too; names from a file are text, never
// markup.
TEST(TaxChart, DrawsTheOtherYearAndEscapesNames) {
  tax::SalaryFigures inputs{};
  inputs.MonthlySalary = 40000;
  inputs.Eid = 100000;
  const explain::Chart compared =
      explain::TaxChart(inputs, Year("2026-27"), &Year("2018-19"), kEnglish);
  EXPECT_EQ(compared.highest, 150000);
  EXPECT_EQ(Count(compared.svg, "class=\"tax other\""), 1u);
  EXPECT_NE(compared.svg.find(">solid: 2026-27, dashed: 2018-19<"), std::string::npos)
      << "the legend names both years";
  EXPECT_NE(compared.table.find("<th scope=\"col\">Monthly tax 2018-19</th>"), std::string::npos);

  std::string text = schedule::ScheduleFileText(Year("2026-27"));
  text.replace(text.find("label = '2026-27'"), 17, "label = \"<script>x</script>\"");
  const schedule::ScheduleRead file = schedule::ReadScheduleText(text, "x.toml");
  ASSERT_EQ(file.error, "");
  const explain::Chart escaped =
      explain::TaxChart(inputs, file.schedule->View(), nullptr, kEnglish);
  EXPECT_EQ(escaped.svg.find("<script>"), std::string::npos);
  EXPECT_NE(escaped.svg.find("&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(escaped.table.find("<script>"), std::string::npos);
  EXPECT_EQ(explain::EscapeHtml("a < b & \"c\""), "a &lt; b &amp; &quot;c&quot;");
  // and the working names it as a schedule from a file, never as a tax year
  EXPECT_EQ(explain::YearLine(file.schedule->View()),
            "By a schedule from file: <script>x</script>, Finance Act 2026 (Act XLIII of 2026)");
}

}  // namespace
