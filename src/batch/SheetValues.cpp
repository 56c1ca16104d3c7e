#include "batch/SheetValues.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>

#include "amount/Amount.h"
#include "amount/Utf8.h"

namespace batch {
namespace {

// The code unit of an _xHHHH_ escape at `text[i]`; none where there is no escape.
std::optional<unsigned> EscapeAt(const std::string& text, std::size_t i) {
  unsigned code = 0;
  if (text.compare(i, 2, "_x") != 0 || i + 7 > text.size() || text[i + 6] != '_' ||
      std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr !=
          text.data() + i + 6)
    return std::nullopt;
  return code;
}

}  // namespace

// A cell's name as a spreadsheet shows it: column 0, row 3 is "A3".
std::string CellName(std::size_t column, std::size_t row) {
  std::string letters;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// OOXML writes characters XML cannot hold as _xHHHH_, a character beyond U+FFFF as two of them
// (a surrogate pair). What is no character of any text (NUL, a lone surrogate) stays as
// written, so that nothing after it is cut off or turned into bytes that are not UTF-8.
std::string DecodeEscapes(std::string text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::optional<unsigned> code = EscapeAt(text, i);
    if (!code || *code == 0 || (*code >= 0xDC00 && *code <= 0xDFFF)) {
      decoded += text[i];
      continue;
    }
    if (*code >= 0xD800 && *code <= 0xDBFF) {  // a high surrogate: its low one must follow
      const std::optional<unsigned> low = EscapeAt(text, i + 7);
      if (!low || *low < 0xDC00 || *low > 0xDFFF) {
        decoded += text[i];
        continue;
      }
      amount::utf8::Append(decoded, 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00));
      i += 13;
      continue;
    }
    amount::utf8::Append(decoded, *code);
    i += 6;
  }
  return decoded;
}

namespace {

// A format code's own characters: without its quoted text and the characters escaped ("\\x"),
// padded ("_x") or repeated ("*x") after their mark; none where a quote is never closed.
std::optional<std::string> FormatCharacters(std::string_view code) {
  std::string own;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else {
      own += c;
    }
  }
  return own;
}

}  // namespace

// Whether a number format shows a date or a time: the built-in ones that do, or a format of the
// workbook's own with day, month, year, hour or second outside quotes and brackets.
bool IsDateFormat(int id, std::string_view code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58))
    return true;
  if (id < 164) return false;
  const std::optional<std::string> own = FormatCharacters(code);
  if (!own) return false;
  for (std::size_t i = 0; i < own->size(); ++i) {
    const char c = (*own)[i];
    if (c == '[') {
      const std::size_t close = own->find(']', i);
      if (close == std::string::npos) return false;
      const std::string_view inside = std::string_view(*own).substr(i + 1, close - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
        return true;  // elapsed time
      i = close;
    } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool IsPercentFormat(int id, std::string_view code) {
  if (id == 9 || id == 10) return true;
  if (id < 164) return false;
  const std::optional<std::string> own = FormatCharacters(code);
  return own && own->find('%') != std::string::npos;
}

std::size_t ColumnOf(std::string_view reference) {
  std::size_t column = 0;
  for (const char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    if (column > kSheetColumns) return kSheetColumns;
  }
  return column == 0 ? 0 : column - 1;
}

// A number's text: whole numbers in full, others by their shortest round trip.
std::string NumberText(double value) {
  const bool whole = value == std::trunc(value) && std::fabs(value) < 1e17;
  return whole ? fmt::format("{:.0f}", value) : amount::ShortestText(value);
}

// A date or time stored as days since the workbook's epoch, as ISO 8601 text.
//   DateText(40183, false) == "2010-01-05"     DateText(0.75, false) == "18:00:00"
std::string DateText(double serial, bool date1904) {
  if (serial < 0 || serial > 2958465) return NumberText(serial);  // beyond 9999-12-31
  auto days = static_cast<long>(std::floor(serial));
  auto seconds = static_cast<long>(std::lround((serial - static_cast<double>(days)) * 86400));
  if (seconds == 86400) {
    ++days;
    seconds = 0;
  }
  std::string text;
  if (days > 0 || date1904) {
    // 1900 dates count a 29 February 1900 that never was: serial 60.
    const long fromEpoch = date1904 ? days + 1462 : days < 60 ? days + 1 : days;
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{fromEpoch - 25569}}};
    text = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  }
  if (seconds != 0 || text.empty()) {
    if (!text.empty()) text += ' ';
    text += fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  return text;
}

void SheetRow::Place(std::size_t column, std::string text, SheetCell cell) {
  if (column >= width_) {
    if (fields_.size() <= column) {
      fields_.resize(column + 1);
      cells_.resize(column + 1);
    }
    for (std::size_t i = width_; i < column; ++i) {
      fields_[i].clear();
      cells_[i] = SheetCell{};
    }
    width_ = column + 1;
  }
  fields_[column] = std::move(text);
  cells_[column] = std::move(cell);
}

}  // namespace batch
