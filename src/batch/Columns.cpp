#include "batch/Columns.h"

#include <fmt/format.h>
#include <algorithm>

#include "amount/CellAmount.h"
#include "form/CalculatorForm.h"
#include "form/FieldFormats.h"

namespace batch {
namespace {

using tax::kInputCount;

tax::Figure Input(std::size_t k) {
  return tax::kInputs[k];
}

// The edit distance between two short names (insertions, deletions, substitutions).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The input a header cell names, or -1.
int InputNamed(std::string_view cell) {
  const std::string name = NormalizedName(cell);
  for (std::size_t k = 0; k < kInputCount; ++k)
    if (name == NormalizedName(ColumnName(Input(k))) ||
        name == NormalizedName(form::Caption(Input(k))))
      return static_cast<int>(k);
  return -1;
}

// The longest header cell a hint looks into: a caption with words around it ("Monthly Salary in
// PKR, before deductions"), never a whole file that has no line end.
constexpr std::size_t kHintedCellAtMost = 256;

// The input a header cell nearly names: within two edits of a name, or holding one whole.
int InputNearlyNamed(std::string_view cell) {
  if (cell.size() > kHintedCellAtMost) return -1;
  const std::string name = NormalizedName(cell);
  if (name.size() < 3) return -1;
  for (std::size_t k = 0; k < kInputCount; ++k)
    for (const std::string_view known :
         {ColumnName(Input(k)), std::string_view(form::Caption(Input(k)))}) {
      const std::string target = NormalizedName(known);
      const std::size_t apart =
          name.size() > target.size() ? name.size() - target.size() : target.size() - name.size();
      if ((apart <= 2 && EditDistance(name, target) <= 2) || name.find(target) != std::string::npos)
        return static_cast<int>(k);
    }
  return -1;
}

// A header cell's words, in lower case: split at every character that is no letter and where a
// capital follows a small letter ("MonthlySalary (PKR)" has "monthly", "salary", "pkr").
std::vector<std::string> Words(std::string_view cell) {
  const auto small = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::vector<std::string> words;
  std::size_t start = 0;  // of the word under way
  for (std::size_t i = 0; i <= cell.size(); ++i) {
    const bool ends = i == cell.size() || !(small(cell[i]) || capital(cell[i])) ||
                      (capital(cell[i]) && i > 0 && small(cell[i - 1]));
    if (!ends) continue;
    if (i > start) {
      std::string word(cell.substr(start, i - start));
      for (char& c : word)
        if (capital(c)) c = static_cast<char>(c - 'A' + 'a');
      words.push_back(std::move(word));
    }
    // a letter that ends the word before it starts the next; anything else is passed over
    start = i < cell.size() && capital(cell[i]) ? i : i + 1;
  }
  return words;
}

// Whether a header cell is one of the columns this program reads or writes beside the inputs:
// the figures it appends (and a comparison's columns after them), Error, Working, Note, TaxYear
// and the net wanted.
bool IsOwnColumn(std::string_view cell) {
  const std::string name = NormalizedName(cell);
  for (const tax::Figure figure : tax::kOutputs)
    if (name.starts_with(NormalizedName(ColumnName(figure))) ||
        name.starts_with(NormalizedName(form::Caption(figure))))
      return true;
  for (const std::string_view own :
       {std::string_view("Error"), std::string_view("Working"), std::string_view("Note"),
        std::string_view(form::kTaxYearKey), std::string_view(form::kTaxYearCaption),
        std::string_view(form::kTargetNetKey)})
    if (name == NormalizedName(own)) return true;
  return false;
}

// The inputs a header cell that names none looks like: it carries a word of an input's caption
// ("Monthly Salary (PKR)", "Bonus", "Overtime Pay") or is a near spelling of an input's name
// ("Gratuty", "Over-Tme"). Where it looks like none, empty.
std::vector<std::size_t> InputsResembled(std::string_view cell) {
  std::vector<std::size_t> resembled;
  if (cell.size() > kHintedCellAtMost || IsOwnColumn(cell)) return resembled;
  const std::vector<std::string> words = Words(cell);
  std::string joined;  // "Over Time Pay" holds "overtime" too
  for (const std::string& word : words) joined += word;
  const std::string name = NormalizedName(cell);
  // how much of each input it carries: the words of its caption, or all of it misspelt
  std::size_t best = 0;
  std::array<std::size_t, kInputCount> likeness{};
  for (std::size_t k = 0; k < kInputCount; ++k) {
    const std::vector<std::string> captionWords = Words(form::Caption(Input(k)));
    for (const std::string& word : captionWords)
      if (std::find(words.begin(), words.end(), word) != words.end() ||
          (word.size() >= 8 && joined.find(word) != std::string::npos))
        ++likeness[k];
    for (const std::string_view known :
         {ColumnName(Input(k)), std::string_view(form::Caption(Input(k)))}) {
      // one slip in a short name, two in a longer one; never "Id" for "Eid"
      const std::string target = NormalizedName(known);
      const std::size_t slips = target.size() <= 5 ? 1 : 2;
      const std::size_t apart =
          name.size() > target.size() ? name.size() - target.size() : target.size() - name.size();
      if (name.size() >= 3 && apart <= slips && EditDistance(name, target) <= slips)
        likeness[k] = std::max(likeness[k], captionWords.size());
    }
    best = std::max(best, likeness[k]);
  }
  // the inputs it is most like: "Eid Bonus" is the Eid, "Bonus" either bonus
  for (std::size_t k = 0; k < kInputCount && best > 0; ++k)
    if (likeness[k] == best) resembled.push_back(k);
  return resembled;
}

std::string NamesLookedFor() {
  std::string names;
  for (std::size_t k = 0; k < kInputCount; ++k) {
    const std::string_view column = ColumnName(Input(k));
    const std::string_view caption = form::Caption(Input(k));
    names += fmt::format("{}{}", k == 0 ? "" : ", ", column);
    if (NormalizedName(column) != NormalizedName(caption))
      names += fmt::format(" or \"{}\"", caption);
  }
  return names;
}

bool LooksLikeAmount(std::string_view cell) {
  return !cell.empty() && std::all_of(cell.begin(), cell.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == ' ';
  });
}

std::string NoInputRefusal(const std::vector<std::string>& header, std::size_t count) {
  std::string message =
      "its first line names no input column. The inputs are found by these names, whatever "
      "the letter case, spaces, \"_\", \"-\" and \"/\": " +
      NamesLookedFor() + ".";
  for (std::size_t i = 0; i < count; ++i)
    if (const int k = InputNearlyNamed(header[i]); k >= 0)
      message += fmt::format(" Column {}, {}, is close to {}.", i + 1, amount::QuoteCell(header[i]),
                             ColumnName(Input(static_cast<std::size_t>(k))));
  if (std::any_of(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(count),
                  LooksLikeAmount))
    message += " The first line holds numbers: does the file lack its header line?";
  return message;
}

}  // namespace

std::string_view ColumnName(tax::Figure figure) {
  return form::Key(figure);
}

std::string NormalizedName(std::string_view name) {
  // blanks a spreadsheet or a web page leaves unseen: no-break space, zero-width space and
  // joiners, and a byte order mark
  constexpr std::string_view kUnseen[] = {"\u00A0", "\u200B", "\u200C",
                                          "\u200D", "\u2060", "\uFEFF"};
  std::string normalized;
  for (std::size_t i = 0; i < name.size();) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      bool unseen = false;
      for (const std::string_view blank : kUnseen)
        if (name.substr(i, blank.size()) == blank) {
          i += blank.size();
          unseen = true;
          break;
        }
      if (unseen) continue;
    }
    ++i;
    if (c == ' ' || c == '_' || c == '-' || c == '/' || c == '\t') continue;
    normalized += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return normalized;
}

InputColumns FindInputColumns(const std::vector<std::string>& header, std::size_t count,
                              std::span<const std::string> kept) {
  InputColumns found;
  found.column.fill(-1);
  for (std::size_t i = 0; i < count; ++i) {
    const int k = InputNamed(header[i]);
    if (k < 0) continue;
    int& column = found.column[static_cast<std::size_t>(k)];
    if (column >= 0) {
      found.refusal = fmt::format(
          "columns {} ({}) and {} ({}) both name the input {}; keep one of them", column + 1,
          amount::QuoteCell(header[static_cast<std::size_t>(column)]), i + 1,
          amount::QuoteCell(header[i]), ColumnName(Input(static_cast<std::size_t>(k))));
      return found;
    }
    column = static_cast<int>(i);
  }
  const bool noInput =
      std::all_of(found.column.begin(), found.column.end(), [](int c) { return c < 0; });
  // A column that looks like an input but is none would be passed through unread, its amounts
  // left out of every figure: refused, unless it is named as an ordinary column.
  for (std::size_t i = 0; i < count; ++i) {
    if (InputNamed(header[i]) >= 0 ||
        std::any_of(kept.begin(), kept.end(), [&](const std::string& name) {
          return NormalizedName(name) == NormalizedName(header[i]);
        }))
      continue;
    const std::vector<std::size_t> resembled = InputsResembled(header[i]);
    if (resembled.empty()) continue;
    std::string inputs;
    for (std::size_t n = 0; n < resembled.size(); ++n)
      inputs += fmt::format("{}{}",
                            n == 0                      ? ""
                            : n + 1 == resembled.size() ? " or "
                                                        : ", ",
                            ColumnName(Input(resembled[n])));
    found.lookalike = static_cast<int>(i);
    found.lookalikeRefusal = fmt::format(
        "its column {}, {}, looks like the input {} but is not its name, so its amounts would "
        "be left out of every figure: rename the column {} to read it as that input, or pass it "
        "through as an ordinary column",
        i + 1, amount::QuoteCell(header[i]), inputs, ColumnName(Input(resembled.front())));
    break;
  }
  if (!noInput && found.lookalike >= 0) {
    found.refusal = found.lookalikeRefusal;
    return found;
  }
  if (noInput) {
    found.refusal = NoInputRefusal(header, count);
    const auto end = header.begin() + static_cast<std::ptrdiff_t>(count);
    found.titleLike = std::none_of(header.begin(), end, LooksLikeAmount) &&
                      std::none_of(header.begin(), end, [](const std::string& cell) {
                        return InputNearlyNamed(cell) >= 0;
                      });
  }
  return found;
}

}  // namespace batch
