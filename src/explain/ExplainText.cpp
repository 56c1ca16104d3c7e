/*
 * Puts an explanation that was computed elsewhere into English sentences and tables. FigureWorking
 * picks the lines for one figure; WholeCalculation calls it for the outputs and writes the result
 * twice, as plain text and as HTML rows; WhatChanged sets two explanations side by side. Nothing
 * is kept between calls. An explanation's schedule is read through a pointer without a test, so it
 * must be set and still exist. The wording ties the functions together: WholeCalculation finds the
 * year's line by comparing it with YearLine.
 */
#include "explain/ExplainText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "explain/YearComparison.h"
#include "form/FieldFormats.h"
#include "form/Messages.h"

namespace explain {
namespace {

using tax::Figure;

constexpr const char* kAmount = "#,##0.##;-#,##0.##";  // bounds and excesses: cents only if any
constexpr const char* kRate = "0.##";

std::string Amount(double value, const amount::NumberSymbols& s) {
  return amount::FormatAmount(value, kAmount, s);
}
std::string Shown(double value, Figure figure, const amount::NumberSymbols& s) {
  return amount::FormatAmount(value, form::DisplayFormat(figure), s);
}
std::string Rate(double percent, const amount::NumberSymbols& s) {
  return amount::FormatAmount(percent, kRate, s) + " %";
}

// "the 5 % band" or "the flat 2,000 band"
std::string BandName(const tax::Band& band, const amount::NumberSymbols& s) {
  // A rate of exactly 0 marks a band that charges a fixed sum. BandLine, AnnualTaxLines and
  // YearClause make the same test, so a change to it belongs in all four.
  if (band.ratePercent == 0) return "the flat " + Amount(band.fixed, s) + " band";
  return "the " + Rate(band.ratePercent, s) + " band";
}

std::string BandLine(const tax::Explanation& e, const amount::NumberSymbols& s) {
  // No band means that the income is within the tax-free amount, so the band's fields may be read
  // only after this return.
  if (!e.band)
    return "Tax-free: a yearly income of " + Amount(tax::TaxFree(*e.schedule), s) + " or less";
  std::string line = "Band " + std::to_string(e.bandNumber) + ": over " + Amount(e.band->above, s);
  if (std::isfinite(e.band->upTo)) line += " up to " + Amount(e.band->upTo, s);
  if (e.band->ratePercent == 0) return line + ", a flat " + Amount(e.band->fixed, s);
  return line + " at " + Rate(e.band->ratePercent, s);
}

std::string AnnualTaxLines(const tax::Explanation& e, const amount::NumberSymbols& s) {
  const tax::SalaryFigures& f = e.figures;
  const tax::Schedule& schedule = *e.schedule;
  std::string lines = BandLine(e, s) + "\n";
  if (e.band) {
    // AnnualTax holds the minimum and the surcharge too. When either applied, the row's sum must
    // be set against annualByRow, or the equation would not add up: 616,000 + 35 % × 7,900,000 is
    // 3,381,000, while the annual tax with a 9 % surcharge is 3,685,290.
    const bool more = e.steps.minimumApplied || e.steps.surchargeApplied;
    const std::string byRow = Shown(more ? e.annualByRow : f.AnnualTax, Figure::AnnualTax, s);
    if (e.band->ratePercent == 0)
      lines += "A flat " + Amount(e.band->fixed, s) + " for the year = " + byRow + "\n";
    else
      lines += Amount(e.band->fixed, s) + " + " + Rate(e.band->ratePercent, s) + " × " +
               Amount(e.excess, s) + " = " + byRow + "\n";
    if (e.steps.minimumApplied)
      lines += "Raised to the minimum of " + Amount(schedule.minimum->amount, s) + " above " +
               Amount(schedule.minimum->above, s) + ": + " + Amount(e.annualMinimumRaise, s) + "\n";
    // The surcharge is a percentage of the tax after any raise to the minimum, so this step comes
    // after that one: 9 % of 3,381,000 is 304,290, and their sum is the annual tax that ends the
    // line. The raise counts only if the minimum applied.
    if (e.steps.surchargeApplied) {
      // a share of the tax, not of the income: the line says of what
      const double taxed = e.annualByRow + (e.steps.minimumApplied ? e.annualMinimumRaise : 0);
      const std::string rate = Rate(schedule.surcharge->percent, s);
      lines += rate + " of the tax (income above " + Amount(schedule.surcharge->above, s) +
               "): " + rate + " × " + Amount(taxed, s) + " = " + Amount(e.annualSurcharge, s) +
               "; with it " + Shown(f.AnnualTax, Figure::AnnualTax, s) + "\n";
    }
  }
  lines += "Marginal rate " + Rate(e.marginalPercent, s);
  if (e.averagePercent)
    lines += ", average " + amount::FormatAmount(*e.averagePercent, "0.00", s) + " %";
  lines += "\n";
  // Both values are needed here: a total of 2,212,000 in a band up to 2,500,000 is 288,000 short
  // of the next one. If either is absent, the income is described as being in the top band.
  if (e.nextBand && e.toNextBand)
    lines += Amount(*e.toNextBand, s) + " more reaches " + BandName(*e.nextBand, s) + "\n";
  else
    lines += "Top band: no higher rate\n";
  if (e.taxOnThousandMore) {
    lines += Amount(1000, s) + " more income adds " +
             amount::FormatAmount(*e.taxOnThousandMore, form::kMoneyFormat, s) + " of tax";
    // The extra 1,000 takes the income past the surcharge's limit, so the added tax is far more
    // than the marginal rate suggests; this clause gives the reason.
    if (e.surchargeStartsWithThousandMore)
      lines += ": above " + Amount(schedule.surcharge->above, s) + " the " +
               Rate(schedule.surcharge->percent, s) + " surcharge applies to the whole tax";
    lines += "\n";
  }
  // The year's line must stay alone on its line, as WholeCalculation drops it by comparing whole
  // lines. It has no line break after it, so the note on other income has to begin with one.
  lines += "Rounded to the rupee: " + Amount(e.roundedToRupee, s) + "\n" + YearLine(schedule);
  if (e.otherIncomePercent)
    lines += "\nOther income is " + amount::FormatAmount(*e.otherIncomePercent, "0.00", s) +
             " % of the total: this table is for people whose salary is more than " +
             Rate(schedule.salaryShareAbovePercent, s) +
             " of their taxable income, so another may apply";
  return lines;
}

// The same table, minimum and surcharge: the figures cannot differ.
bool SameTable(const tax::Schedule& a, const tax::Schedule& b) {
  const auto sameBand = [](const tax::Band& x, const tax::Band& y) {
    return x.above == y.above && x.upTo == y.upTo && x.ratePercent == y.ratePercent &&
           x.fixed == y.fixed;
  };
  const auto sameMinimum = [](const auto& x, const auto& y) {
    // Once both sides agree on having a value, testing x is enough before reading both; two absent
    // steps count as the same.
    return x.has_value() == y.has_value() &&
           (!x || (x->above == y->above && x->amount == y->amount));
  };
  const auto sameSurcharge = [](const auto& x, const auto& y) {
    return x.has_value() == y.has_value() &&
           (!x || (x->above == y->above && x->percent == y->percent));
  };
  // The sizes are compared first because this form of std::equal reads as many bands from b as a
  // has, and would run past the end of a shorter b. The year's name and Act play no part.
  return a.bands.size() == b.bands.size() &&
         std::equal(a.bands.begin(), a.bands.end(), b.bands.begin(), sameBand) &&
         sameMinimum(a.minimum, b.minimum) && sameSurcharge(a.surcharge, b.surcharge);
}

// "the 11 % band (6,000 + 11 % over 1,200,000)", "tax-free (600,000 or less)", then the steps
// beyond the table that applied; "with no surcharge" where only `other`'s applied.
std::string YearClause(const tax::Explanation& e, const tax::Explanation& other,
                       const amount::NumberSymbols& s) {
  std::string clause;
  if (!e.band) {
    clause = "tax-free (" + Amount(tax::TaxFree(*e.schedule), s) + " or less)";
  } else if (e.band->ratePercent == 0) {
    clause = BandName(*e.band, s) + " (over " + Amount(e.band->above, s) + ")";
  } else {
    clause = BandName(*e.band, s) + " (" + Amount(e.band->fixed, s) + " + " +
             Rate(e.band->ratePercent, s) + " over " + Amount(e.band->above, s) + ")";
  }
  if (e.steps.minimumApplied)
    clause += ", raised to the minimum of " + Amount(e.schedule->minimum->amount, s);
  // A missing surcharge is mentioned only if the other year applied one; where neither did, the
  // clause says nothing of it.
  if (e.steps.surchargeApplied)
    clause += ", plus the " + Rate(e.schedule->surcharge->percent, s) + " surcharge";
  else if (other.steps.surchargeApplied)
    clause += ", with no surcharge";
  return clause;
}

}  // namespace

std::string WhatChanged(const tax::Explanation& year, const tax::Explanation& other,
                        const amount::NumberSymbols& s) {
  const std::string name = year.schedule->taxYear;
  const std::string otherName = other.schedule->taxYear;
  if (SameTable(*year.schedule, *other.schedule))
    return name + " and " + otherName + " tax this income by the same table.";
  // A band needs "in " before its name, but the tax-free clause does not: "this income is in the
  // 35 % band", "this income is tax-free". The second call swaps the arguments, so that each
  // clause can look at the other year's surcharge.
  return "In " + name + " this income is " + (year.band ? "in " : "") + YearClause(year, other, s) +
         "; in " + otherName + " " + (other.band ? "in " : "") + YearClause(other, year, s) + ".";
}

std::string YearLine(const tax::Schedule& schedule) {
  if (schedule.fromFile) return std::string("By a ") + schedule.taxYear + ", " + schedule.act;
  return std::string("Tax year ") + schedule.taxYear + ", " + schedule.act;
}

std::string FigureWorking(const std::optional<tax::Explanation>& explanation, Figure figure,
                          const amount::NumberSymbols& s) {
  // Inputs are sorted out before the test for a missing explanation, so they give an empty text
  // even when the figures are stale.
  if (tax::IsInput(figure)) return {};
  if (!explanation)
    return "These figures are from before the last change: its total was too large to compute.";
  const tax::Explanation& e = *explanation;
  const tax::SalaryFigures& f = e.figures;
  switch (figure) {
    case Figure::TotalTaxable:
      return "Monthly salary × 12 + the six yearly extras = " +
             Shown(f.TotalTaxable, Figure::TotalTaxable, s) + "\n" + BandLine(e, s);
    case Figure::AnnualTax:
      return AnnualTaxLines(e, s);
    case Figure::MonthlyTax:
      return "Annual tax / 12: " + Shown(f.AnnualTax, Figure::AnnualTax, s) +
             " / 12 = " + Shown(f.MonthlyTax, Figure::MonthlyTax, s);
    case Figure::AnnualIncome:
      return "Total taxable income − annual tax: " +
             Shown(f.TotalTaxable, Figure::TotalTaxable, s) + " − " +
             Shown(f.AnnualTax, Figure::AnnualTax, s) + " = " +
             Shown(f.AnnualIncome, Figure::AnnualIncome, s);
    case Figure::NetMonthlySalary:
      return "Total taxable income / 12 − monthly tax: " +
             amount::FormatAmount(e.monthlyTaxable, form::kMoneyFormat, s) + " − " +
             Shown(f.MonthlyTax, Figure::MonthlyTax, s) + " = " +
             Shown(f.NetMonthlySalary, Figure::NetMonthlySalary, s);
    default:
      return {};
  }
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  // One pass over the text, so the ampersand that begins a reference is not escaped again. Text
  // must arrive unescaped, since a second call would escape the references themselves. An
  // apostrophe is left as it is, so attribute values need double quotes around them.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string YearSummary(const tax::Schedule& schedule) {
  const amount::NumberSymbols english{",", ".", 2};
  std::string line = std::string(schedule.taxYear) + "  " + schedule.act;
  if (schedule.minimum)
    line += "  minimum " + Amount(schedule.minimum->amount, english) + " above " +
            Amount(schedule.minimum->above, english);
  if (schedule.surcharge)
    line += "  surcharge " + Rate(schedule.surcharge->percent, english) + " above " +
            Amount(schedule.surcharge->above, english);
  return line;
}

Calculation WholeCalculation(const std::array<std::string, tax::kFigureCount>& shown,
                             const tax::Schedule& schedule,
                             const std::optional<tax::Explanation>& explanation,
                             const amount::NumberSymbols& s, std::string_view version,
                             const YearComparison* compared, std::string_view comparedYear) {
  Calculation c;
  const std::string title = form::CalculatorTitle(schedule);
  c.text = title + "\n";
  c.html = "<table>\n<tr><th colspan=\"2\">" + EscapeHtml(title) + "</th></tr>\n";
  for (const Figure figure : tax::kFigures) {
    const char* caption = form::Caption(figure);
    // The figure's enum value is the index, so the array must be filled by that value, whatever
    // the order of kFigures.
    const std::string& text = shown[static_cast<std::size_t>(figure)];
    c.text += std::string(caption) + ": " + text + "\n";
    c.html += "<tr><td>" + EscapeHtml(caption) + "</td><td align=\"right\">" + EscapeHtml(text) +
              "</td></tr>\n";
  }
  // Adds one line to both forms, so that they keep the same content; only the HTML copy is
  // escaped.
  const auto line = [&](std::string_view text) {
    c.text.append(text).append("\n");
    c.html += "<tr><td colspan=\"2\">" + EscapeHtml(std::string(text)) + "</td></tr>\n";
  };
  if (compared && compared->error.empty() && !compared->figures.empty()) {
    c.text += "\n" + compared->changeCaption + "\n";
    c.html += "<tr><th colspan=\"2\">" + EscapeHtml(compared->changeCaption) + "</th></tr>\n";
    for (const ComparedFigure& figure : compared->figures)
      line(fmt::format("{} {}: {}; {}", form::Caption(figure.figure), comparedYear, figure.other,
                       figure.inWords));
    line(compared->whatChanged);
  }
  c.text += "\nWorking\n";
  c.html += "<tr><th colspan=\"2\">Working</th></tr>\n";
  // every figure's working ends with the year's line: said once, after them all
  const std::string yearLine = YearLine(schedule);
  for (const Figure figure : tax::kOutputs) {
    const std::string working = FigureWorking(explanation, figure, s);
    std::size_t start = 0;
    while (start <= working.size()) {
      // The minimum turns "not found" into the end of the text, so the last line needs no break
      // after it. For "A", a break and "B", the parts run from 0 to 1 and from 2 to 3; start then
      // becomes 4, past the size of 3, and the loop ends.
      const std::size_t end = std::min(working.find('\n', start), working.size());
      const std::string_view part = std::string_view(working).substr(start, end - start);
      // The year's line is held back here and added after the loop. A note on other income, which
      // follows it in the annual tax's working, therefore comes before it in the copy.
      if (!explanation || part != yearLine) line(part);
      start = end + 1;
    }
    if (!explanation) break;  // one line says the figures are stale
  }
  if (explanation) line(yearLine);
  if (!version.empty()) {
    c.text += "\nVersion " + std::string(version) + "\n";
    c.html += "<tr><td colspan=\"2\">Version " + EscapeHtml(std::string(version)) + "</td></tr>\n";
  }
  c.html += "</table>\n";
  return c;
}

}  // namespace explain
