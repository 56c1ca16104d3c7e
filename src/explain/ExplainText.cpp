#include "explain/ExplainText.h"

#include <cmath>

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

std::string BandLine(const tax::Explanation& e, const amount::NumberSymbols& s) {
  if (!e.band) return "Tax-free: a yearly income of " + Amount(e.schedule->taxFree, s) + " or less";
  std::string line =
      "Band " + std::to_string(e.band->number) + ": over " + Amount(e.band->above, s);
  if (std::isfinite(e.band->upTo)) line += " up to " + Amount(e.band->upTo, s);
  return line + " at " + Rate(e.band->ratePercent, s);
}

std::string AnnualTaxLines(const tax::Explanation& e, const amount::NumberSymbols& s) {
  const tax::SalaryFigures& f = e.figures;
  std::string lines = BandLine(e, s) + "\n";
  if (e.band)
    lines += Amount(e.band->fixed, s) + " + " + Rate(e.band->ratePercent, s) + " × " +
             Amount(e.excess, s) + " = " + Shown(f.AnnualTax, Figure::AnnualTax, s) + "\n";
  lines += "Marginal rate " + Rate(e.marginalPercent, s);
  if (e.averagePercent)
    lines += ", average " + amount::FormatAmount(*e.averagePercent, "0.00", s) + " %";
  lines += "\n";
  if (e.nextBand && e.toNextBand)
    lines += Amount(*e.toNextBand, s) + " more reaches the " + Rate(e.nextBand->ratePercent, s) +
             " band\n";
  else
    lines += "Top band: no higher rate\n";
  if (e.taxOnThousandMore)
    lines += Amount(1000, s) + " more income adds " +
             amount::FormatAmount(*e.taxOnThousandMore, form::kMoneyFormat, s) + " of tax\n";
  return lines + "Rounded to the rupee: " + Amount(e.roundedToRupee, s);
}

}  // namespace

std::string FigureWorking(const std::optional<tax::Explanation>& explanation, Figure figure,
                          const amount::NumberSymbols& s) {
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

namespace {

std::string EscapeHtml(std::string_view text) {
  std::string out;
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

}  // namespace

Calculation WholeCalculation(const std::array<std::string, tax::kFigureCount>& shown,
                             const tax::Schedule& schedule,
                             const std::optional<tax::Explanation>& explanation,
                             const amount::NumberSymbols& s, std::string_view version) {
  Calculation c;
  const std::string title = form::CalculatorTitle(schedule);
  c.text = title + "\n";
  c.html = "<table>\n<tr><th colspan=\"2\">" + EscapeHtml(title) + "</th></tr>\n";
  for (const Figure figure : tax::kFigures) {
    const char* caption = form::Caption(figure);
    const std::string& text = shown[static_cast<std::size_t>(figure)];
    c.text += std::string(caption) + ": " + text + "\n";
    c.html += "<tr><td>" + EscapeHtml(caption) + "</td><td align=\"right\">" + EscapeHtml(text) +
              "</td></tr>\n";
  }
  c.text += "\nWorking\n";
  c.html += "<tr><th colspan=\"2\">Working</th></tr>\n";
  for (const Figure figure : tax::kOutputs) {
    const std::string working = FigureWorking(explanation, figure, s);
    c.text += working + "\n";
    std::size_t start = 0;
    while (start <= working.size()) {
      const std::size_t end = std::min(working.find('\n', start), working.size());
      c.html += "<tr><td colspan=\"2\">" + EscapeHtml(working.substr(start, end - start)) +
                "</td></tr>\n";
      start = end + 1;
    }
    if (!explanation) break;  // one line says the figures are stale
  }
  if (!version.empty()) {
    c.text += "\nVersion " + std::string(version) + "\n";
    c.html += "<tr><td colspan=\"2\">Version " + EscapeHtml(std::string(version)) + "</td></tr>\n";
  }
  c.html += "</table>\n";
  return c;
}

}  // namespace explain
