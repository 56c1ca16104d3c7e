/*
 * Draws monthly tax and net salary against monthly salary as an SVG, and lists figures from the
 * same points in an HTML table. TaxChart fixes the salary axis, gathers one sorted list of
 * salaries for both years and has tax::Calculate work them out; only then can it scale the figure
 * axis and write the markup. Since both years share the list, one index means one salary in both.
 * Where the amounts are too large or a calculation throws, the chart returns with a summary but no
 * drawing.
 */
#include "explain/TaxChart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "explain/ExplainText.h"

namespace explain {
namespace {

// Units of the SVG's viewBox, not pixels; the margins leave a plot of 358 by 194.
constexpr double kWidth = 440, kHeight = 250;
constexpr double kLeft = 70, kRight = 12, kTop = 26, kBottom = 30;
constexpr int kSteps = 220;  // evenly spaced salaries, besides the limits
constexpr const char* kWhole = "#,##0";

// The smallest of 1, 1.5, 2, 2.5 and 5 times a power of ten at or above `value`.
double NiceCeiling(double value) {
  // Written as a negation so that NaN returns here too, and 0 never reaches the logarithm. The
  // result stays above 0, which Plot and TickStep need.
  if (!(value > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // 225,000 has the power 100,000, and 2.5 is the first step to reach it: 250,000. The 10 serves
  // values above 5 times the power: 750,000 gives 1,000,000.
  for (const double step : {1.0, 1.5, 2.0, 2.5, 5.0, 10.0})
    if (step * power >= value) return step * power;
  return 10 * power;
}

// A tick's step: the smallest of 1, 2, 2.5 and 5 times a power of ten that divides `highest`
// into at most five parts, so that every tick is a round amount.
double TickStep(double highest) {
  // Needs a highest above 0, which NiceCeiling ensures. For 150,000 the rough step is 30,000 and
  // the power 10,000, so 5 is the first to reach it: ticks of 50,000, in three parts.
  const double rough = highest / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (step * power >= rough) return step * power;
  return 10 * power;
}

// An axis label short enough that five of them never overlap: 750,000, 1.5 million, 20 billion.
std::string AxisAmount(double value, const amount::NumberSymbols& s) {
  constexpr std::pair<double, const char*> kScales[] = {
      {1e12, "trillion"}, {1e9, "billion"}, {1e6, "million"}};
  for (const auto& [scale, word] : kScales)
    if (value >= scale) return amount::FormatAmount(value / scale, "#,##0.##", s) + " " + word;
  return amount::FormatAmount(value, "#,##0", s);
}

struct Point {
  double salary;
  double tax;
  double net;
};

// The salaries where a year changes its rule, as monthly salaries with these extras.
std::vector<double> Limits(const tax::Schedule& schedule, double extras) {
  std::vector<double> monthly;
  // Solves the yearly total, 12 salaries plus extras, for the salary: a limit of 1,200,000 with
  // extras of 120,000 falls at 90,000 a month. Extras above a limit make the result negative, so
  // the caller has to filter it.
  for (const double limit : tax::RuleLimits(schedule)) monthly.push_back((limit - extras) / 12);
  return monthly;
}

class Plot {
 public:
  Plot(double highestSalary, double highestFigure)
      : xScale_((kWidth - kLeft - kRight) / highestSalary),
        yScale_((kHeight - kTop - kBottom) / highestFigure) {}
  double X(double salary) const { return kLeft + salary * xScale_; }
  // SVG counts y downwards, so a figure of 0 lies at 220 and the highest at 26.
  double Y(double figure) const { return kHeight - kBottom - figure * yScale_; }
  std::string Path(const std::vector<Point>& points, double Point::*figure) const {
    std::string d;
    for (const Point& p : points)
      d += fmt::format("{}{:.1f},{:.1f}", d.empty() ? "M" : " L", X(p.salary), Y(p.*figure));
    return d;
  }

 private:
  double xScale_, yScale_;
};

}  // namespace

Chart TaxChart(const tax::SalaryFigures& inputs, const tax::Schedule& year,
               const tax::Schedule* other, const amount::NumberSymbols& s) {
  Chart chart;
  const double salary =
      std::isfinite(inputs.MonthlySalary) ? std::max(inputs.MonthlySalary, 0.0) : 0;
  const double extras = tax::YearlyExtras(inputs);
  // Half as much again leaves room to the right of the user's salary: 150,000 gives 225,000,
  // rounded up to 250,000. The lower bound of 150,000 keeps a usable axis for a salary of 0.
  chart.highest = NiceCeiling(std::max(salary * 1.5, 150000.0));
  const double highest = chart.highest;
  if (!(highest < 1e13) || !std::isfinite(extras)) {
    chart.summary = kTooLargeToChart;
    return chart;
  }
  const auto inRange = [&](double m) { return m > 0 && m < highest; };
  std::vector<double> salaries;
  // Multiplying before dividing makes the last value exactly the highest, which the table looks
  // for by equality; below 1e13 the product still fits a double without rounding.
  for (int k = 0; k <= kSteps; ++k) salaries.push_back(highest * k / kSteps);
  std::vector<double> limits = Limits(year, extras);
  std::vector<double> otherLimits = other ? Limits(*other, extras) : std::vector<double>();
  for (const std::vector<double>* set : {&limits, &otherLimits})
    for (const double m : *set)
      if (inRange(m)) {
        // Both years' limits go into the one list, so that mine and theirs stay equal in length.
        // The table finds these values again by exact equality, so the 0.01 used here and there
        // must be the same.
        salaries.push_back(m);
        salaries.push_back(m + 0.01);  // just past it: a step or a cliff stands upright
      }
  // The exact salary has to be in the list, as the marker and the "(yours)" row are found by
  // equality; 0 is there already from the even steps.
  if (inRange(salary)) salaries.push_back(salary);
  std::sort(salaries.begin(), salaries.end());
  // unique drops only equal neighbours, so the sort must come first. A salary that is also a limit
  // would otherwise get two rows in the table.
  salaries.erase(std::unique(salaries.begin(), salaries.end()), salaries.end());

  const auto points = [&](const tax::Schedule& schedule) {
    std::vector<Point> line;
    for (const double m : salaries) {
      // Each point starts from a fresh copy of the inputs, so the extras stay as typed and only
      // the salary changes.
      tax::SalaryFigures f = inputs;
      f.MonthlySalary = m;
      tax::Calculate(f, schedule);
      line.push_back({m, f.MonthlyTax, f.NetMonthlySalary});
    }
    return line;
  };
  std::vector<Point> mine, theirs;
  try {
    mine = points(year);
    if (other) theirs = points(*other);
  } catch (const std::exception&) {
    chart.summary = kTooLargeToChart;
    return chart;
  }
  double top = 0;
  for (const std::vector<Point>* line : {&mine, &theirs})
    for (const Point& p : *line) top = std::max({top, p.net, p.tax});
  const double highestFigure = NiceCeiling(top);
  const Plot plot(highest, highestFigure);
  const auto amount = [&](double value) { return amount::FormatAmount(value, kWhole, s); };
  const auto money = [&](double value) { return amount::FormatAmount(value, ",0.00;(,0.00)", s); };

  // Escaped once, here: the summary carries these names into the description and the caption,
  // where it is inserted as it stands.
  const std::string yearName = EscapeHtml(year.taxYear);
  const std::string otherName = other ? EscapeHtml(other->taxYear) : "";
  // the salary marked as it was typed, paisa and all
  const std::string marked = salary == std::floor(salary) ? amount(salary) : money(salary);
  chart.summary = fmt::format(
      "Monthly tax and net monthly salary for monthly salaries from 0 to {} in {}{}, with the "
      "extras as typed; the salary {} is marked.",
      amount(highest), yearName, other ? ", and in " + otherName + " dashed" : "", marked);

  // The curves and lines get classes but no fill or stroke, so their look depends on a stylesheet
  // that knows these names.
  std::string& svg = chart.svg;
  svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {} {}\" role=\"img\" "
      "aria-labelledby=\"chartTitle chartDescription\" class=\"tax-chart\">"
      "<title id=\"chartTitle\">Monthly tax and net monthly salary by monthly salary</title>"
      "<desc id=\"chartDescription\">{}</desc>",
      kWidth, kHeight, chart.summary);
  // the axes and their ticks
  svg += fmt::format(
      "<g class=\"axis\"><line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\"/>"
      "<line x1=\"{0}\" y1=\"{3}\" x2=\"{0}\" y2=\"{1}\"/>",
      kLeft, kHeight - kBottom, kWidth - kRight, kTop);
  // round ticks, each a whole step of the axis
  const double xStep = TickStep(highest), yStep = TickStep(highestFigure);
  // Ticks are multiplied out, not added up, so rounding does not build up; the 1e-9 keeps the last
  // one if it lands a hair past the end.
  for (int k = 0; k * xStep <= highest * (1 + 1e-9); ++k) {
    const double x = k * xStep;
    // The last label ends at its tick instead of being centred on it, because only 12 units are
    // left to its right.
    const bool last = (k + 1) * xStep > highest * (1 + 1e-9);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"{}\">{}</text>", plot.X(x),
                       kHeight - kBottom + 14, last && k > 0 ? "end" : "middle", AxisAmount(x, s));
  }
  for (int k = 0; k * yStep <= highestFigure * (1 + 1e-9); ++k) {
    const double y = k * yStep;
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>", kLeft - 4,
                       plot.Y(y) + 4, AxisAmount(y, s));
    if (k > 0)
      svg += fmt::format("<line class=\"grid\" x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\"/>",
                         kLeft, plot.Y(y), kWidth - kRight, plot.Y(y));
  }
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">Monthly salary</text></g>",
                     kWidth - kRight, kHeight - 2);
  // where this year changes its rule; the surcharge's cliff named
  for (const double m : limits)
    if (inRange(m))
      svg +=
          fmt::format("<line class=\"limit\" x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\"/>",
                      plot.X(m), kTop, kHeight - kBottom);
  if (year.surcharge) {
    // The same conversion as in Limits: a surcharge above 10,000,000 without extras stands at
    // about 833,333 a month. The other year's surcharge gets no mark of its own.
    const double cliff = (year.surcharge->above - extras) / 12;
    if (inRange(cliff))
      svg += fmt::format(
          "<line class=\"cliff\" x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\"/>"
          "<text class=\"cliff-label\" x=\"{3:.1f}\" y=\"{4}\">surcharge</text>",
          plot.X(cliff), kTop, kHeight - kBottom, plot.X(cliff) + 3, kTop + 10);
  }
  // the figures: the other year's first, dashed, beneath
  if (other) {
    svg += fmt::format("<path class=\"net other\" d=\"{}\"/>", plot.Path(theirs, &Point::net));
    svg += fmt::format("<path class=\"tax other\" d=\"{}\"/>", plot.Path(theirs, &Point::tax));
  }
  svg += fmt::format("<path class=\"net\" d=\"{}\"/>", plot.Path(mine, &Point::net));
  svg += fmt::format("<path class=\"tax\" d=\"{}\"/>", plot.Path(mine, &Point::tax));
  // the user's salary
  const auto at =
      std::find_if(mine.begin(), mine.end(), [&](const Point& p) { return p.salary == salary; });
  if (at != mine.end())
    svg += fmt::format(
        "<line class=\"you\" x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\"/>"
        "<circle class=\"net\" cx=\"{0:.1f}\" cy=\"{3:.1f}\" r=\"3\"/>"
        "<circle class=\"tax\" cx=\"{0:.1f}\" cy=\"{4:.1f}\" r=\"3\"/>",
        plot.X(salary), kTop, kHeight - kBottom, plot.Y(at->net), plot.Y(at->tax));
  // the legend
  svg += fmt::format(
      "<g class=\"legend\"><line class=\"net\" x1=\"{0}\" y1=\"10\" x2=\"{1}\" y2=\"10\"/>"
      "<text x=\"{2}\" y=\"14\">Net monthly salary</text>"
      "<line class=\"tax\" x1=\"{3}\" y1=\"10\" x2=\"{4}\" y2=\"10\"/>"
      "<text x=\"{5}\" y=\"14\">Monthly tax</text>"
      "<text x=\"{6}\" y=\"14\">{7}</text></g></svg>",
      kLeft, kLeft + 18, kLeft + 22, kLeft + 140, kLeft + 158, kLeft + 162, kLeft + 240,
      other ? fmt::format("solid: {}, dashed: {}", yearName, otherName) : yearName);

  // the same figures as a table: at 0, on both sides of each limit, at the salary, at the end
  std::string& table = chart.table;
  table = "<table class=\"chart-table\"><caption>" + chart.summary +
          "</caption><thead><tr><th scope=\"col\">Monthly salary</th>";
  table += fmt::format(
      "<th scope=\"col\">Monthly tax {0}</th><th scope=\"col\">Net monthly "
      "salary {0}</th>",
      yearName);
  if (other)
    table += fmt::format(
        "<th scope=\"col\">Monthly tax {0}</th><th scope=\"col\">Net monthly "
        "salary {0}</th>",
        otherName);
  table += "</tr></thead><tbody>";
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const Point& p = mine[i];
    const bool listed =
        p.salary == 0 || p.salary == highest || p.salary == salary ||
        std::any_of(limits.begin(), limits.end(),
                    [&](double m) { return p.salary == m || p.salary == m + 0.01; }) ||
        std::any_of(otherLimits.begin(), otherLimits.end(),
                    [&](double m) { return p.salary == m || p.salary == m + 0.01; });
    if (!listed) continue;
    table += fmt::format("<tr><th scope=\"row\">{}{}</th><td>{}</td><td>{}</td>", money(p.salary),
                         p.salary == salary ? " (yours)" : "", money(p.tax), money(p.net));
    if (other)
      table += fmt::format("<td>{}</td><td>{}</td>", money(theirs[i].tax), money(theirs[i].net));
    table += "</tr>";
  }
  table += "</tbody></table>";
  return chart;
}

}  // namespace explain
