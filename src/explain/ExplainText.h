#pragma once

// The working behind the figures as text, in the user's grouping and decimal characters: a few
// lines for each computed figure (tooltips and screen readers), and the whole calculation to
// copy, as plain text and as an HTML table.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "amount/Amount.h"
#include "tax/Explanation.h"

namespace explain {

// The lines behind one computed figure (TotalTaxable to NetMonthlySalary), joined by "\n"; for
// stale figures, a line that says so. Empty for an input.
//   for a total of 2,212,000, AnnualTax:
//   "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %\n
//    140,000 + 17.5 % × 412,000 = 212,100.00\n
//    Marginal rate 17.5 %, average 9.59 %\n
//    288,000 more reaches the 20 % band\n
//    1,000 more income adds 175.00 of tax\n
//    Rounded to the rupee: 212,100\n
//    Tax year 2013-14, Finance Act 2013"
// A year's further steps each have a line of their own ("A flat 1,000 for the year", "Raised to
// the minimum of 2,000 …", "9 % of the tax (income above 10,000,000): 9 % × 3,381,000 = 304,290;
// with it 3,685,290.00"),
// and where Other income is so large a share that the salaried table may not apply, a last line
// says so.
std::string FigureWorking(const std::optional<tax::Explanation>& explanation, tax::Figure figure,
                          const amount::NumberSymbols& symbols);

// The year and the Act that set its table, as the working's last line names them:
//   YearLine(2025-26) == "Tax year 2025-26, Finance Act 2025"
std::string YearLine(const tax::Schedule& schedule);

// A year as a list of the years held names it: its label, its Act and any step beyond the
// table, with English grouping.
//   YearSummary(2025-26) == "2025-26  Finance Act 2025  surcharge 9 % above 10,000,000"
//   YearSummary(2018-19) ==
//       "2018-19  Finance Supplementary (Amendment) Act 2018  minimum 2,000 above 800,000"
std::string YearSummary(const tax::Schedule& schedule);

// What a change of year changed for one income, in one sentence: the band it falls in each
// year and the minimum or surcharge that applied (or applies no longer); or that both years tax
// it by the same table. `year` and `other` explain the same inputs by the two schedules.
//   a yearly income of 12,000,000, 2026-27 against 2025-26:
//   "In 2026-27 this income is in the 35 % band (1,424,000 + 35 % over 7,000,000), with no
//    surcharge; in 2025-26 in the 35 % band (616,000 + 35 % over 4,100,000), plus the 9 %
//    surcharge."
std::string WhatChanged(const tax::Explanation& year, const tax::Explanation& other,
                        const amount::NumberSymbols& symbols);

// Text as HTML or SVG shows it: "&", "<", ">" and '"' written as their references.
//   EscapeHtml("a < b & \"c\"") == "a &lt; b &amp; &quot;c&quot;"
std::string EscapeHtml(std::string_view text);

struct Calculation {
  std::string text;
  std::string html;
};

struct YearComparison;

// The whole calculation under the title of its schedule's year: each of the twelve figures by its
// caption with `shown`, its text in the window, then another year's figures where they are
// compared (`compared`, by the year `comparedYear`), the working of the five results with the
// year's line once at its end, and the program's version where one is given.
Calculation WholeCalculation(const std::array<std::string, tax::kFigureCount>& shown,
                             const tax::Schedule& schedule,
                             const std::optional<tax::Explanation>& explanation,
                             const amount::NumberSymbols& symbols, std::string_view version = "",
                             const YearComparison* compared = nullptr,
                             std::string_view comparedYear = "");

}  // namespace explain
