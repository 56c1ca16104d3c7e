#include "schedule/ScheduleFile.h"

#include <fmt/format.h>

#include <toml++/toml.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace schedule {
namespace {

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// A fault of the file, already worded with its place.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A number as a schedule file writes it: the shortest text that reads back to the same double.
std::string NumberText(double value) {
  return fmt::format("{}", value);
}

class Reader {
 public:
  explicit Reader(std::string_view name) : name_(name) {}

  [[noreturn]] void Fail(const toml::source_region& at, const std::string& what) const {
    throw Refusal(fmt::format("{}:{}:{}: {}", name_, at.begin.line, at.begin.column, what));
  }

  void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys,
                std::string_view where) const {
    for (auto&& [key, node] : table) {
      bool known = false;
      for (const std::string_view k : keys) known = known || key.str() == k;
      if (known) continue;
      std::string list;
      for (const std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(key.source(), fmt::format("{} has no key '{}': its keys are {}", where, key.str(), list));
    }
  }

  std::optional<double> OptionalNumber(const toml::table& table, std::string_view key) const {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (const auto* integer = node->as_integer()) {
      const auto value = static_cast<double>(integer->get());
      if (std::fabs(value) > kLargestExactInteger)
        Fail(node->source(), fmt::format("{} is too large to be exact: write it below 2^53", key));
      return value;
    }
    if (const auto* floating = node->as_floating_point()) {
      if (!std::isfinite(floating->get()))
        Fail(node->source(), fmt::format("{} must be a finite number, such as {} = 1200000", key, key));
      return floating->get();
    }
    Fail(node->source(), fmt::format("{} must be a number, such as {} = 1200000", key, key));
  }

  double Number(const toml::table& table, std::string_view key, std::string_view where,
                std::string_view example) const {
    const std::optional<double> value = OptionalNumber(table, key);
    if (!value)
      Fail(table.source(), fmt::format("{} has no {}: add a line such as {} = {}", where, key, key,
                                       example));
    return *value;
  }

  std::string Text(const toml::table& table, std::string_view key, std::string_view example) const {
    const toml::node* node = table.get(key);
    if (!node)
      Fail(table.source(),
           fmt::format("the file has no {}: add a line such as {} = \"{}\"", key, key, example));
    const auto* text = node->as_string();
    if (!text || text->get().empty())
      Fail(node->source(), fmt::format("{} must be a text in quotes, such as {} = \"{}\"", key, key,
                                       example));
    return text->get();
  }

  const toml::source_region& Where(const toml::table& table, std::string_view key) const {
    const toml::node* node = table.get(key);
    return node ? node->source() : table.source();
  }

  tax::Band Row(const toml::table& row, std::size_t number, bool top,
                const std::optional<tax::Band>& below) const {
    const std::string where = fmt::format("row {}", number);
    OnlyKeys(row, {"above", "up-to", "rate-percent", "fixed", "step"}, where);
    tax::Band band{};
    band.above = Number(row, "above", where, below ? NumberText(below->upTo) : "600000");
    const std::optional<double> upTo = OptionalNumber(row, "up-to");
    band.ratePercent = Number(row, "rate-percent", where, "5");
    band.fixed = Number(row, "fixed", where, "0");
    if (const toml::node* step = row.get("step")) {
      if (!step->is_boolean())
        Fail(step->source(), "step must be true or false: step = true declares a deliberate step");
      band.step = step->as_boolean()->get();
    }
    if (band.above < 0)
      Fail(Where(row, "above"), fmt::format("{}: above cannot be negative", where));
    if (band.fixed < 0)
      Fail(Where(row, "fixed"), fmt::format("{}: fixed cannot be negative", where));
    if (!(band.ratePercent >= 0 && band.ratePercent <= 100))
      Fail(Where(row, "rate-percent"),
           fmt::format("{}: the rate {} lies beyond 0 to 100 %: write the percentage itself, such "
                       "as rate-percent = 12.5",
                       where, NumberText(band.ratePercent)));
    if (top && upTo)
      Fail(Where(row, "up-to"),
           fmt::format("{} is the top row, so no income may lie above it: remove its up-to, or "
                       "add a row above it",
                       where));
    if (!top && !upTo)
      Fail(row.source(), fmt::format("{} has no up-to: only the top row goes on without limit; add "
                                     "a line such as up-to = {}",
                                     where, NumberText(band.above * 2)));
    band.upTo = upTo ? *upTo : tax::kNoLimit;
    if (!(band.upTo > band.above))
      Fail(Where(row, "up-to"), fmt::format("{}: up-to {} must lie above its above {}", where,
                                            NumberText(band.upTo), NumberText(band.above)));
    if (below) {
      if (band.above > below->upTo)
        Fail(Where(row, "above"),
             fmt::format("{} starts at {} but row {} ends at {}: a gap no row taxes; write "
                         "above = {}",
                         where, NumberText(band.above), number - 1, NumberText(below->upTo),
                         NumberText(below->upTo)));
      if (band.above < below->upTo)
        Fail(Where(row, "above"),
             fmt::format("{} starts at {} but row {} ends at {}: the rows overlap; write "
                         "above = {}",
                         where, NumberText(band.above), number - 1, NumberText(below->upTo),
                         NumberText(below->upTo)));
    }
    // the tax at the top of the row below, as the built-in years are checked
    const double continued =
        below ? below->fixed + (below->upTo - below->above) * below->ratePercent / 100 : 0;
    if (!band.step && band.fixed != continued)
      Fail(Where(row, "fixed"),
           fmt::format("{}: fixed {} is not the tax at the top of the row below, {}: write "
                       "fixed = {}, or add step = true where the step is meant",
                       where, NumberText(band.fixed), NumberText(continued),
                       NumberText(continued)));
    if (band.step && band.fixed == continued)
      Fail(Where(row, "step"),
           fmt::format("{} is declared a step but continues the row below: remove step = true",
                       where));
    return band;
  }

  std::unique_ptr<tax::OwnedSchedule> Schedule(const toml::table& file) const {
    OnlyKeys(file, {"label", "act", "salary-share-above-percent", "row", "minimum", "surcharge"},
             "the file");
    const std::string label = Text(file, "label", "Finance Bill 2027 proposal");
    const std::string act = Text(file, "act", "Finance Bill 2027");
    const double share = OptionalNumber(file, "salary-share-above-percent").value_or(75);
    if (!(share >= 0 && share < 100))
      Fail(Where(file, "salary-share-above-percent"),
           "salary-share-above-percent must lie from 0 up to 100, such as 75");
    const toml::node* rowsNode = file.get("row");
    const toml::array* rows = rowsNode ? rowsNode->as_array() : nullptr;
    if (!rows || rows->empty())
      Fail(rowsNode ? rowsNode->source() : file.source(),
           "the file has no rows: add one [[row]] table for each, lowest first");
    std::vector<tax::Band> bands;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      const toml::table* row = (*rows)[i].as_table();
      if (!row) Fail((*rows)[i].source(), "each row is a [[row]] table");
      bands.push_back(Row(*row, i + 1, i + 1 == rows->size(),
                          bands.empty() ? std::nullopt : std::optional(bands.back())));
    }
    const double taxFree = bands.front().above;
    std::optional<tax::Minimum> minimum;
    if (const toml::node* node = file.get("minimum")) {
      const toml::table* table = node->as_table();
      if (!table) Fail(node->source(), "minimum is a [minimum] table with amount and above");
      OnlyKeys(*table, {"amount", "above"}, "[minimum]");
      minimum = tax::Minimum{Number(*table, "amount", "[minimum]", "2000"),
                             Number(*table, "above", "[minimum]", NumberText(taxFree))};
      if (!(minimum->amount > 0))
        Fail(Where(*table, "amount"), "a minimum's amount must lie above 0");
      if (!(minimum->above >= taxFree))
        Fail(Where(*table, "above"),
             fmt::format("a minimum applies above the tax-free {} or higher: write above = {}",
                         NumberText(taxFree), NumberText(taxFree)));
    }
    std::optional<tax::Surcharge> surcharge;
    if (const toml::node* node = file.get("surcharge")) {
      const toml::table* table = node->as_table();
      if (!table) Fail(node->source(), "surcharge is a [surcharge] table with percent and above");
      OnlyKeys(*table, {"percent", "above"}, "[surcharge]");
      surcharge = tax::Surcharge{Number(*table, "percent", "[surcharge]", "10"),
                                 Number(*table, "above", "[surcharge]", "10000000")};
      if (!(surcharge->percent > 0 && surcharge->percent <= 100))
        Fail(Where(*table, "percent"), "a surcharge's percent must lie above 0, up to 100");
      if (!(surcharge->above >= taxFree))
        Fail(Where(*table, "above"),
             fmt::format("a surcharge applies above the tax-free {} or higher: write above = {}",
                         NumberText(taxFree), NumberText(taxFree)));
    }
    try {
      return std::make_unique<tax::OwnedSchedule>(FileScheduleName(label), act, std::move(bands),
                                                  minimum, surcharge, share, true);
    } catch (const std::invalid_argument& fault) {  // every fault is caught above; kept safe
      throw Refusal(fmt::format("{}: {}", name_, fault.what()));
    }
  }

 private:
  std::string name_;
};

}  // namespace

std::string FileScheduleName(std::string_view label) {
  return "schedule from file: " + std::string(label);
}

ScheduleRead ReadScheduleText(std::string_view text, std::string_view name) {
  ScheduleRead read;
  if (text.size() > kLargestFile) {
    read.error = fmt::format("{}: {} bytes is no schedule file, which takes a few hundred", name,
                             text.size());
    return read;
  }
  const Reader reader(name);
  try {
    const toml::table file = toml::parse(text, name);
    read.schedule = reader.Schedule(file);
  } catch (const toml::parse_error& error) {
    const toml::source_region& at = error.source();
    read.error = fmt::format("{}:{}:{}: this is not TOML: {}", name, at.begin.line,
                             at.begin.column, error.description());
  } catch (const Refusal& refusal) {
    read.error = refusal.what();
  }
  return read;
}

ScheduleRead ReadScheduleFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, fmt::format("{}: cannot be opened", path)};
  std::string text(kLargestFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return {nullptr, fmt::format("{}: cannot be read", path)};
  if (text.size() > kLargestFile)
    return {nullptr, fmt::format("{}: larger than {} bytes, which is no schedule file", path,
                                 kLargestFile)};
  return ReadScheduleText(text, path);
}

std::string ScheduleFileText(const tax::Schedule& schedule) {
  const auto quoted = [](std::string_view text) {
    std::ostringstream out;
    out << toml::value<std::string>(std::string(text));
    return out.str();
  };
  std::string file =
      "# A salaried income tax schedule for nvcalc and nvcalc-batch (--schedule FILE), in yearly\n"
      "# rupees. Each row taxes an income above `above`, up to `up-to`, with `fixed` plus\n"
      "# `rate-percent` % of what lies above `above`; the top row has no up-to. A row's fixed\n"
      "# amount is the tax at the top of the row below, unless the row says step = true.\n";
  std::string_view label = schedule.taxYear;
  if (schedule.fromFile && label.starts_with(FileScheduleName(""))) label.remove_prefix(FileScheduleName("").size());
  file += fmt::format("label = {}\nact = {}\nsalary-share-above-percent = {}\n",
                      quoted(label), quoted(schedule.act),
                      NumberText(schedule.salaryShareAbovePercent));
  for (const tax::Band& band : schedule.bands) {
    file += fmt::format("\n[[row]]\nabove = {}\n", NumberText(band.above));
    if (std::isfinite(band.upTo)) file += fmt::format("up-to = {}\n", NumberText(band.upTo));
    file += fmt::format("rate-percent = {}\nfixed = {}\n", NumberText(band.ratePercent),
                        NumberText(band.fixed));
    if (band.step) file += "step = true\n";
  }
  if (schedule.minimum)
    file += fmt::format("\n[minimum]\namount = {}\nabove = {}\n",
                        NumberText(schedule.minimum->amount), NumberText(schedule.minimum->above));
  if (schedule.surcharge)
    file += fmt::format("\n[surcharge]\npercent = {}\nabove = {}\n",
                        NumberText(schedule.surcharge->percent),
                        NumberText(schedule.surcharge->above));
  return file;
}

}  // namespace schedule
