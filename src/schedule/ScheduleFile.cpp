/*
 * Reads a tax schedule from TOML text, or says in one line with its place why it cannot, and
 * writes a schedule back as text of the same form. A file's bytes go through a size limit, then a
 * rewriting to ASCII, then the TOML library, and last the Reader, which checks each value and
 * builds the bands from the lowest row up. The Reader throws a Refusal at the first fault, and
 * ReadScheduleText turns that or the library's own error into the result's error, so a caller gets
 * one fault at a time and neither of these exceptions. The writer keeps to the Reader's rules on
 * order and on the top row.
 */
#include "schedule/ScheduleFile.h"

#include <fmt/format.h>

#include <toml++/toml.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace schedule {
namespace {

// Up to this size a double holds every integer exactly; above it, neighbouring integers begin to
// share one double.
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// A fault of the file, already worded with its place.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A number as a schedule file writes it: the shortest text that reads back to the same double.
std::string NumberText(double value) {
  // 600000.0 gives "600000" and 12.5 gives "12.5". The messages rely on this: a value they tell
  // the user to write passes the exact comparisons when it is copied into the file.
  return fmt::format("{}", value);
}

// Where a file is refused before the TOML library reads it.
struct Place {
  enum class Why { kOutsideQuotes, kMultiline, kNotUtf8 };
  std::size_t line = 1;
  std::size_t column = 1;  // in characters
  // The default serves the outside-quotes case, which returns the place without setting a reason.
  Why why = Why::kOutsideQuotes;
};

// The code point of the UTF-8 sequence at `text[i]`, and its length; none where it is no valid
// UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut short).
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text, std::size_t i) {
  // Bytes are compared as unsigned because a plain char may be negative beyond ASCII.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // The lead byte tells the length: 0xC3 gives 2, and a continuation byte (0x80 to 0xBF) gives 0,
  // as it cannot start a character. The size is checked next, before any following byte is read.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead >= 0xF8 || i + length > text.size()) return std::nullopt;
  // The mask keeps the lead's payload bits, five for a length of 2, and each following byte adds
  // six. For C3 A9: 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length, the smallest code point that needs so many bytes. C0 80 decodes to 0, which
  // is below 0x80, and is refused as overlong.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair(c, length);
}

// The file as the TOML library is given it: ASCII only, with the same values. Debian's toml++
// (3.3) meets some characters beyond ASCII, where it looks for white space, with undefined
// behaviour; so in a string each such character is written as its escape (\u00E9), a literal
// string becoming the basic string of the same text, and in a comment as '?'. Outside quotes,
// where TOML allows none, and in a multi-line string, which a schedule has no need of, such a
// character refuses the file with its place, as does text that is not UTF-8.
std::optional<Place> AsciiForParser(std::string_view text, std::string& ascii) {
  // The scan only tracks which kind of text it is in; it does not check the TOML. Malformed input
  // is copied on, for the library to refuse.
  enum class In { kNothing, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral };
  In in = In::kNothing;
  Place place;
  ascii.clear();
  ascii.reserve(text.size() + text.size() / 4);
  // A quote opens a string only where TOML has one: at a line's start, or after "=", "[", ",",
  // "{" or "."; anywhere else it is a stray character, which the library refuses.
  char before = '\n';
  std::size_t i = 0;
  const auto opens = [&](std::string_view delimiter) {
    return text.substr(i).starts_with(delimiter);
  };
  // Counts one column for each byte, so it may be called only where the bytes ahead are ASCII;
  // characters beyond ASCII take their own branch below.
  const auto copy = [&](std::size_t count) {
    ascii.append(text.substr(i, count));
    place.column += count;
    i += count;
  };
  while (i < text.size()) {
    const char c = text[i];
    // A newline ends a comment and also a one-line string left open, so a missing closing quote
    // does not change how the following lines are read. Newlines are always copied, which keeps
    // the line numbers of the rewritten text equal to the file's.
    if (c == '\n') {
      copy(1);
      ++place.line;
      place.column = 1;
      if (in == In::kComment || in == In::kBasic || in == In::kLiteral) in = In::kNothing;
      if (in == In::kNothing) before = '\n';
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Decoding comes before the look at the state, so bytes that are not UTF-8 are refused even
      // within a comment.
      const auto decoded = DecodeUtf8(text, i);
      if (!decoded) {
        place.why = Place::Why::kNotUtf8;
        return place;
      }
      if (in == In::kNothing) return place;
      if (in == In::kMultiBasic || in == In::kMultiLiteral) {
        place.why = Place::Why::kMultiline;
        return place;
      }
      const auto [code, length] = *decoded;
      if (in == In::kComment)
        ascii += '?';
      else
        ascii += code > 0xFFFF ? fmt::format("\\U{:08X}", static_cast<std::uint32_t>(code))
                               : fmt::format("\\u{:04X}", static_cast<std::uint32_t>(code));
      // The input advances by bytes but the column by one, so a Place counts characters of the
      // text as given and not of the longer escapes.
      i += length;
      ++place.column;
      continue;
    }
    switch (in) {
      case In::kNothing:
        if (c == '#') {
          in = In::kComment;
        } else if ((c == '"' || c == '\'') &&
                   std::string_view("\n=[,{.").find(before) == std::string_view::npos) {
          before = c;  // a stray quote, which opens no string
        } else if (opens("\"\"\"") || opens("'''")) {
          in = c == '"' ? In::kMultiBasic : In::kMultiLiteral;
          // Three quotes are tested for before one; otherwise the opening of a multi-line string
          // would be taken for an empty string and a stray quote.
          copy(3);
          continue;
        } else if (c == '"' || c == '\'') {
          in = c == '"' ? In::kBasic : In::kLiteral;
          ascii += '"';  // a literal string too, as the basic string of the same text
          ++i;
          ++place.column;
          continue;
        } else if (c != ' ' && c != '\t' && c != '\r') {
          // Blanks and carriage returns do not count as the character before, so in label = "x"
          // the quote still sees the "=".
          before = c;
        }
        break;
      case In::kComment:
      case In::kMultiLiteral:
        // A comment shares this case but has no delimiter to look for, as only a newline ends it.
        // In a multi-line literal string a backslash means nothing, so only the closing quotes
        // matter.
        if (in == In::kMultiLiteral && opens("'''")) {
          in = In::kNothing;
          before = c;
          copy(3);
          continue;
        }
        break;
      case In::kBasic:
      case In::kMultiBasic:
        if (c == '\\' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80 &&
            text[i + 1] != '\n') {
          copy(2);  // an escape of the string's own
          continue;
        }
        if (in == In::kBasic ? c == '"' : opens("\"\"\"")) {
          // The closing quote is remembered as the character before, so another quote right behind
          // it opens nothing.
          const std::size_t delimiter = in == In::kBasic ? 1 : 3;
          in = In::kNothing;
          before = c;
          copy(delimiter);
          continue;
        }
        break;
      case In::kLiteral:
        // The closing quote is written as a double one to match the opening. With the escaping
        // below, 'a\b"c' becomes "a\\b\"c", which reads as the same text.
        if (c == '\'') {
          in = In::kNothing;
          before = c;
          ascii += '"';
          ++i;
          ++place.column;
          continue;
        }
        if (c == '\\' || c == '"') {  // plain in a literal string, escaped in a basic one
          ascii += '\\';
          ascii += c;
          ++i;
          ++place.column;
          continue;
        }
        break;
    }
    copy(1);
  }
  // A string still open at the end is no refusal here; the library finds it in the rewritten text.
  return std::nullopt;
}

// Turns the parsed tables into a schedule. It holds nothing but the name for its messages, and
// every check ends in Fail, so code after a check may take the condition as met.
class Reader {
 public:
  explicit Reader(std::string_view name) : name_(name) {}

  // Declared as not returning, which is why OptionalNumber can end in a call of it without a value
  // to return.
  [[noreturn]] void Fail(const toml::source_region& at, const std::string& what) const {
    throw Refusal(fmt::format("{}:{}:{}: {}", name_, at.begin.line, at.begin.column, what));
  }

  // Refusing unknown keys matters most for the optional ones: a misspelt "surcharge" would
  // otherwise be passed over, and the schedule would be read without it.
  void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys,
                std::string_view where) const {
    for (auto&& [key, node] : table) {
      bool known = false;
      for (const std::string_view k : keys) known = known || key.str() == k;
      if (known) continue;
      std::string list;
      for (const std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(key.source(),
           fmt::format("{} has no key '{}': its keys are {}", where, key.str(), list));
    }
  }

  // A number of the key's kind, for a message: a rate where the key is one.
  static std::string_view NumberExample(std::string_view key) {
    if (key == "rate-percent") return "12.5";
    if (key == "percent") return "9";
    if (key == "salary-share-above-percent") return "75";
    return "1200000";
  }

  // Only a missing key gives none; a key with a value of another type fails. The caller decides
  // whether a missing one is a fault or has a default.
  std::optional<double> OptionalNumber(const toml::table& table, std::string_view key) const {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (const auto* integer = node->as_integer()) {
      // The size is judged after the conversion, as the smallest 64-bit integer has no absolute
      // value in its own type.
      const auto value = static_cast<double>(integer->get());
      if (std::fabs(value) > kLargestExactInteger)
        Fail(node->source(), fmt::format("{} is too large to be exact: write it below 2^53", key));
      return value;
    }
    // TOML has inf and nan as numbers. They are refused here, so the comparisons made later need
    // not allow for them.
    if (const auto* floating = node->as_floating_point()) {
      if (!std::isfinite(floating->get()))
        Fail(node->source(), fmt::format("{} must be a finite number, such as {} = {}", key, key,
                                         NumberExample(key)));
      return floating->get();
    }
    Fail(node->source(),
         fmt::format("{} must be a number, such as {} = {}", key, key, NumberExample(key)));
  }

  // `example` is the value the message suggests, so a caller that can work out the right one
  // passes it, as Row does with the top of the row below.
  double Number(const toml::table& table, std::string_view key, std::string_view where,
                std::string_view example) const {
    const std::optional<double> value = OptionalNumber(table, key);
    if (!value)
      Fail(table.source(),
           fmt::format("{} has no {}: add a line such as {} = {}", where, key, key, example));
    return *value;
  }

  // Text of spaces alone counts as empty; otherwise the text is returned as written, spaces at its
  // ends included.
  std::string Text(const toml::table& table, std::string_view key, std::string_view example) const {
    const toml::node* node = table.get(key);
    if (!node)
      Fail(table.source(),
           fmt::format("the file has no {}: add a line such as {} = \"{}\"", key, key, example));
    const auto* text = node->as_string();
    if (!text)
      Fail(node->source(),
           fmt::format("{} must be a text in quotes, such as {} = \"{}\"", key, key, example));
    if (text->get().find_first_not_of(' ') == std::string::npos)
      Fail(node->source(), fmt::format("{} is empty: write a name between its quotes, such as {} "
                                       "= \"{}\"",
                                       key, key, example));
    return text->get();
  }

  // Falls back to the table's own place, so a message has a position even for a key that is not
  // there. The reference belongs to the parsed table.
  const toml::source_region& Where(const toml::table& table, std::string_view key) const {
    const toml::node* node = table.get(key);
    return node ? node->source() : table.source();
  }

  // Checks one row against itself and then against `below`, the row before it, already checked, or
  // none for the first. `number` counts from 1 and `top` marks the last row in the list.
  tax::Band Row(const toml::table& row, std::size_t number, bool top,
                const std::optional<tax::Band>& below) const {
    const std::string where = fmt::format("row {}", number);
    OnlyKeys(row, {"above", "up-to", "rate-percent", "fixed", "step"}, where);
    tax::Band band{};
    // Where there is a row below, it was not the top one and so has a finite up-to, which can be
    // suggested as this row's start.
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
    // The top row gets kNoLimit here, and the check that follows refuses a row of no width as well
    // as a reversed one.
    band.upTo = upTo ? *upTo : tax::kNoLimit;
    if (!(band.upTo > band.above))
      Fail(Where(row, "up-to"), fmt::format("{}: up-to {} must lie above its above {}", where,
                                            NumberText(band.upTo), NumberText(band.above)));
    // The ends must be equal to the last digit, so that every income above the first row's start
    // falls in exactly one row.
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
    // The comparison is exact on purpose of the order of operations above: a change in that
    // expression can change the last bit of the result and refuse a file that was accepted.
    if (!band.step && band.fixed != continued)
      Fail(
          Where(row, "fixed"),
          fmt::format("{}: fixed {} is not the tax at the top of the row below, {}: write "
                      "fixed = {}, or add step = true where the step is meant",
                      where, NumberText(band.fixed), NumberText(continued), NumberText(continued)));
    // The reverse check keeps the mark truthful: a row that says step = true does depart from the
    // tax below it.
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
    // The share may be left out and is then 75; 0 is allowed and 100 is not.
    const double share = OptionalNumber(file, "salary-share-above-percent").value_or(75);
    if (!(share >= 0 && share < 100))
      Fail(Where(file, "salary-share-above-percent"),
           "salary-share-above-percent must lie from 0 up to 100, such as 75");
    // A single [row] table is no array and is refused like a missing one. From here on there is at
    // least one row, which the use of bands.front() below needs.
    const toml::node* rowsNode = file.get("row");
    const toml::array* rows = rowsNode ? rowsNode->as_array() : nullptr;
    if (!rows || rows->empty())
      Fail(rowsNode ? rowsNode->source() : file.source(),
           "the file has no rows: add one [[row]] table for each, lowest first");
    // rows out of order are said as such before any row's own checks, whose fixes would
    // only make them worse
    for (std::size_t i = 1; i < rows->size(); ++i) {
      const toml::table* row = (*rows)[i].as_table();
      const toml::table* before = (*rows)[i - 1].as_table();
      // A row that is no table, or has no `above`, is passed over here and refused in the next
      // loop. Equal starts pass too, and Row then reports them as an overlap.
      if (!row || !before) continue;
      const std::optional<double> above = OptionalNumber(*row, "above");
      const std::optional<double> aboveBefore = OptionalNumber(*before, "above");
      if (above && aboveBefore && *above < *aboveBefore)
        Fail(Where(*row, "above"),
             fmt::format("row {} starts at {}, below row {}'s {}: the rows are out of order; "
                         "list them from the lowest income up",
                         i + 1, NumberText(*above), i, NumberText(*aboveBefore)));
    }
    std::vector<tax::Band> bands;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      const toml::table* row = (*rows)[i].as_table();
      if (!row) Fail((*rows)[i].source(), "each row is a [[row]] table");
      // The rows must be read in order, since each one is checked against the band just added.
      // That band is handed over as a copy, and the index alone decides which row is the top.
      bands.push_back(Row(*row, i + 1, i + 1 == rows->size(),
                          bands.empty() ? std::nullopt : std::optional(bands.back())));
    }
    // The lowest row's start is the income up to which no row taxes; the minimum and the surcharge
    // below may not start under it.
    const double taxFree = bands.front().above;
    std::optional<tax::Minimum> minimum;
    if (const toml::node* node = file.get("minimum")) {
      const toml::table* table = node->as_table();
      if (!table) Fail(node->source(), "minimum is a [minimum] table with amount and above");
      OnlyKeys(*table, {"amount", "above"}, "[minimum]");
      // Values in braces are evaluated from left to right, so where both keys are missing the
      // amount is the one reported.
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
    // Without a [surcharge] table the optional stays empty, which means no surcharge rather than
    // one of 0 %; a percent of 0 is refused.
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
      // The label gets its prefix here, and ScheduleFileText takes it off again, so reading and
      // writing a schedule repeatedly does not pile prefixes up.
      return std::make_unique<tax::OwnedSchedule>(FileScheduleName(label), act, std::move(bands),
                                                  minimum, surcharge, share, true);
    } catch (const std::invalid_argument& fault) {  // every fault is caught above; kept safe
      throw Refusal(fmt::format("{}: {}", name_, fault.what()));
    }
  }

 private:
  std::string name_;
};

// Line `number` (from 1) of a text.
std::string_view LineOf(std::string_view text, std::size_t number) {
  // A number beyond the last line ends with an empty text, not an error. The result is a view into
  // `text` and lives no longer than it.
  for (std::size_t line = 1; line < number && !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return text.substr(0, text.find('\n'));
}

// What to write for a number grouped as people write amounts ("above = 1,200,000", which TOML
// takes for no value at all): the same number without its grouping. None for any other line.
std::optional<std::string> GroupedNumber(std::string_view line) {
  // Traced on "above = 1,200,000 # start": the key is "above", the value loses its comment and
  // blanks, and the digits gathered are "1200000", which the message tells the user to write.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, equals);
  std::string_view value = line.substr(equals + 1);
  const auto trim = [](std::string_view& part) {
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r'))
      part.remove_suffix(1);
  };
  trim(key);
  trim(value);
  // Trimmed a second time because the blanks before the "#" were not at the end until the comment
  // was cut off.
  if (const std::size_t comment = value.find('#'); comment != std::string_view::npos) {
    value = value.substr(0, comment);
    trim(value);
  }
  std::string digits;
  bool grouped = false;
  for (const char c : value) {
    if (c == ',' || c == '\'') {
      grouped = true;
    } else if ((c >= '0' && c <= '9') || c == '.') {
      digits += c;
    } else {
      // A quote, a bracket, a sign or a letter shows that the line is not a plain grouped number,
      // so the library's own message is used instead.
      return std::nullopt;
    }
  }
  if (!grouped || digits.empty() || key.empty()) return std::nullopt;
  return fmt::format(
      "{} is written with grouping, which a schedule file does not take: write {} "
      "= {}",
      key, key, digits);
}

}  // namespace

std::string FileScheduleName(std::string_view label) {
  return "schedule from file: " + std::string(label);
}

// Exactly one of `schedule` and `error` is filled in on return. `name` only labels the messages;
// no file is opened here.
ScheduleRead ReadScheduleText(std::string_view text, std::string_view name) {
  ScheduleRead read;
  if (text.size() > kLargestFile) {
    read.error = fmt::format("{}: {} bytes is no schedule file, which takes a few hundred", name,
                             text.size());
    return read;
  }
  // a UTF-8 byte order mark, which editors on Windows write, is no part of the text; a browser
  // drops it on reading, and so does every other front-end
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Declared outside the try because the handler for a parse error looks up the faulty line in it.
  std::string ascii;
  if (const std::optional<Place> at = AsciiForParser(text, ascii)) {
    const char* why =
        at->why == Place::Why::kNotUtf8 ? "this is not UTF-8 text: save the file as UTF-8"
        : at->why == Place::Why::kMultiline
            ? "a character beyond ASCII in a multi-line string; put text in quotes on one line, "
              "such as label = \"Finance Bill 2027\""
            : "this is not TOML: a character beyond ASCII outside quotes; put text in quotes on "
              "one line, such as label = \"Finance Bill 2027\"";
    read.error = fmt::format("{}:{}:{}: {}", name, at->line, at->column, why);
    return read;
  }
  const Reader reader(name);
  // The two handlers keep faults of syntax, which the library finds, apart from faults of content,
  // which the Reader finds and has already worded with their place.
  try {
    const toml::table file = toml::parse(ascii, name);
    read.schedule = reader.Schedule(file);
  } catch (const toml::parse_error& error) {
    // The library's own description is used only where the line is not a grouped number, a mistake
    // that has a plainer answer than a syntax error.
    const toml::source_region& at = error.source();
    read.error =
        fmt::format("{}:{}:{}: {}", name, at.begin.line, at.begin.column,
                    GroupedNumber(LineOf(ascii, at.begin.line))
                        .value_or("this is not TOML: " + std::string(error.description())));
  } catch (const Refusal& refusal) {
    read.error = refusal.what();
  }
  return read;
}

ScheduleRead ReadScheduleFile(const std::string& path) {
  // Opened as binary so that the bytes, carriage returns included, reach the text reader unchanged
  // on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, fmt::format("{}: cannot be opened", path)};
  // Room for one byte more than the limit: if that byte is filled the file is too large, and this
  // is known without reading the rest of it.
  std::string text(kLargestFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's end and fail flags, which is the usual case;
  // only bad() below means that reading itself failed.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return {nullptr, fmt::format("{}: cannot be read", path)};
  if (text.size() > kLargestFile)
    return {nullptr,
            fmt::format("{}: larger than {} bytes, which is no schedule file", path, kLargestFile)};
  return ReadScheduleText(text, path);
}

// Writes the optional parts only where the schedule has them, and numbers through NumberText, so
// each reads back as the same double.
std::string ScheduleFileText(const tax::Schedule& schedule) {
  // The library does the quoting, so a quote or a backslash in a name is written in a form that it
  // reads back as the same text.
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
  // Only this view is shortened, not the schedule's own name. For a schedule from a file,
  // "schedule from file: Draft" is written as "Draft".
  std::string_view label = schedule.taxYear;
  if (schedule.fromFile && label.starts_with(FileScheduleName("")))
    label.remove_prefix(FileScheduleName("").size());
  // These keys must come before the first [[row]]: in TOML, a key after a table's header belongs
  // to that table.
  file += fmt::format("label = {}\nact = {}\nsalary-share-above-percent = {}\n", quoted(label),
                      quoted(schedule.act), NumberText(schedule.salaryShareAbovePercent));
  for (const tax::Band& band : schedule.bands) {
    file += fmt::format("\n[[row]]\nabove = {}\n", NumberText(band.above));
    // A band without a finite end is the top row, for which the Reader refuses an up-to.
    if (std::isfinite(band.upTo)) file += fmt::format("up-to = {}\n", NumberText(band.upTo));
    file += fmt::format("rate-percent = {}\nfixed = {}\n", NumberText(band.ratePercent),
                        NumberText(band.fixed));
    if (band.step) file += "step = true\n";
  }
  if (schedule.minimum)
    file += fmt::format("\n[minimum]\namount = {}\nabove = {}\n",
                        NumberText(schedule.minimum->amount), NumberText(schedule.minimum->above));
  if (schedule.surcharge)
    file +=
        fmt::format("\n[surcharge]\npercent = {}\nabove = {}\n",
                    NumberText(schedule.surcharge->percent), NumberText(schedule.surcharge->above));
  return file;
}

}  // namespace schedule
