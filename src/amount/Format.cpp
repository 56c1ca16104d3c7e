#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "amount/Amount.h"
#include "amount/Utf8.h"

namespace amount {
namespace {

// Up to 19 decimal digits kept inline (18 significant ones and a carry), so that showing an
// amount needs no allocation for them.
class Digits {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_; }
  char* data() { return data_; }
  char back() const { return data_[size_ - 1]; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  void push_back(char c) { data_[size_++] = c; }
  void pop_back() { --size_; }
  void resize(std::size_t size) { size_ = size; }  // within the 20 characters kept
  void push_front(char c) {
    std::memmove(data_ + 1, data_, size_);
    data_[0] = c;
    ++size_;
  }

 private:
  char data_[20];
  std::size_t size_ = 0;
};

// A magnitude as significant digits and the place of the decimal point:
// value = 0.digits × 10^point. Zero has no digits.
struct Decimal {
  Digits digits;
  int point = 0;
  bool IsZero() const { return digits.empty(); }
};

void DropTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL};

// n / 10^k and n % 10^k for k from 0 to 18, by a divisor known when compiling: a multiplication
// and shifts, where a division by a run-time divisor costs a good part of showing an amount.
struct QuotientAndRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
template <std::size_t k>
QuotientAndRemainder DivideByPowerOfTen(std::uint64_t n) {
  return {n / kPowersOfTen[k], n % kPowersOfTen[k]};
}
template <std::size_t... k>
constexpr auto PowerOfTenDividers(std::index_sequence<k...>) {
  return std::array<QuotientAndRemainder (*)(std::uint64_t), sizeof...(k)>{
      DivideByPowerOfTen<k>...};
}
QuotientAndRemainder DivideByPowerOfTen(std::uint64_t n, int k) {
  if (k == 2) return DivideByPowerOfTen<2>(n);  // cents, the most frequent, without a call
  static constexpr auto kDividers = PowerOfTenDividers(std::make_index_sequence<19>());
  return kDividers[static_cast<std::size_t>(k)](n);
}

__extension__ using Uint128 = unsigned __int128;  // GCC's and Clang's, on 64-bit targets

int DecimalLength(std::uint64_t n) {
  // log10 from the bit length (1233 / 4096 ≈ log10 2), then one comparison to correct it
  const int guess = (std::bit_width(n | 1) * 1233) >> 12;
  return std::max(1, guess + (guess < 19 && n >= kPowersOfTen[guess] ? 1 : 0));
}

// The 18 significant digits of an amount as one integer: value = number × 10^(point - count).
struct DigitsAsInteger {
  std::uint64_t number;
  int count;  // 18, or 19 after a carry
  int point;  // how many of them stand before the decimal point
};

// 18 significant digits of a magnitude from 1 to 1e18 whose fraction has at most 60 bits, by
// integer arithmetic on its binary form: exact, and so the same digits as the general path, at a
// fraction of its cost. Amounts are nearly always of this kind.
std::optional<DigitsAsInteger> EighteenDigitsOfWholeAndCents(double magnitude) {
  if (!(magnitude >= 1 && magnitude < 1e18)) return std::nullopt;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int exponent = static_cast<int>(bits >> 52) - 1075;  // magnitude = mantissa × 2^exponent
  const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  if (exponent >= 0) {
    const std::uint64_t number = mantissa << exponent;  // whole, below 1e18
    const int count = DecimalLength(number);
    return DigitsAsInteger{number, count, count};
  }
  const int shift = -exponent;
  if (shift > 60) return std::nullopt;
  const std::uint64_t whole = mantissa >> shift;
  const std::uint64_t fraction = mantissa & ((1ULL << shift) - 1);
  const int wanted = 18 - DecimalLength(whole);  // fraction digits to keep
  const Uint128 scaled = static_cast<Uint128>(fraction) * kPowersOfTen[wanted];
  const std::uint64_t kept = static_cast<std::uint64_t>(scaled >> shift);
  const Uint128 rest = scaled & ((static_cast<Uint128>(1) << shift) - 1);
  const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
  std::uint64_t number = whole * kPowersOfTen[wanted] + kept;
  if (rest > half || (rest == half && (number & 1) != 0)) ++number;  // ties to even
  const int count = number >= kPowersOfTen[18] ? 19 : 18;            // a carry adds a digit
  return DigitsAsInteger{number, count, count - wanted};
}

// The digits of a whole number as a Decimal with `point` of them before the decimal point.
Decimal DecimalOf(std::uint64_t number, int point) {
  Decimal d;
  d.digits.resize(static_cast<std::size_t>(
      std::to_chars(d.digits.data(), d.digits.data() + 20, number).ptr - d.digits.data()));
  d.point = point;
  DropTrailingZeros(d);
  return d;
}

// The magnitude to 18 significant digits, rounded to nearest with ties to even.
Decimal EighteenDigits(double magnitude) {
  if (magnitude == 0) return {};
  if (const std::optional<DigitsAsInteger> n = EighteenDigitsOfWholeAndCents(magnitude))
    return DecimalOf(n->number, n->point);
  // {fmt}'s correctly rounded conversion, the same in every C++ library (some have no
  // floating-point to_chars) and apart from the C locale.
  char buffer[40];
  const auto result = fmt::format_to_n(buffer, sizeof buffer, "{:.17e}", magnitude);
  const std::string_view text(buffer, result.out - buffer);  // "d.ddddddddddddddddde+XX"
  Decimal d;
  d.digits.push_back(text[0]);
  for (const char digit : text.substr(2, 17)) d.digits.push_back(digit);
  const std::size_t e = text.find('e');
  int exponent = 0;
  const char* expStart = text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0);
  std::from_chars(expStart, text.data() + text.size(), exponent);
  d.point = exponent + 1;
  DropTrailingZeros(d);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first digit dropped.
Decimal RoundToDigits(Decimal d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return d;
  if (keep < 0) return {};
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.push_front('1');
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  DropTrailingZeros(d);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// The digits kept when 18 are shown with `decimals` decimals, rounded half away from zero on
// the first digit dropped: the amount is kept / 10^decimals. Empty when no digit is dropped, as
// the kept digits might not fit in 64 bits then.
std::optional<std::uint64_t> RoundedToDecimals(const DigitsAsInteger& n, int decimals) {
  const int dropped = n.count - (n.point + decimals);
  if (dropped < 0) return std::nullopt;
  const QuotientAndRemainder split = DivideByPowerOfTen(n.number, dropped);
  std::uint64_t kept = split.quotient;
  // the first digit dropped is 5 or more
  if (dropped > 0 && split.remainder >= kPowersOfTen[dropped] / 2) ++kept;
  return kept;
}

// The magnitude as shown with `decimals` decimals: its 18 significant digits, rounded again
// half away from zero at the last decimal shown. On the exact integer path both roundings are
// integer arithmetic.
Decimal RoundedForDisplay(double magnitude, int decimals) {
  if (const std::optional<DigitsAsInteger> n = EighteenDigitsOfWholeAndCents(magnitude)) {
    const std::optional<std::uint64_t> kept = RoundedToDecimals(*n, decimals);
    if (!kept) return DecimalOf(n->number, n->point);
    return DecimalOf(*kept, DecimalLength(*kept) - decimals);
  }
  const Decimal digits = EighteenDigits(magnitude);
  return RoundToDigits(digits, digits.point + decimals);
}

// Collects a short text on the stack and appends it to a string in one piece, sparing the
// string a check of its capacity for every character.
class Appender {
 public:
  explicit Appender(std::string& out) : out_(out) {}
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  ~Appender() { Flush(); }
  void operator+=(char c) {
    if (size_ == sizeof buffer_) Flush();
    buffer_[size_++] = c;
  }
  void operator+=(std::string_view text) {
    if (text.size() > sizeof buffer_ - size_) {
      Flush();
      if (text.size() > sizeof buffer_) {
        out_.append(text);
        return;
      }
    }
    std::memcpy(buffer_ + size_, text.data(), text.size());
    size_ += text.size();
  }

 private:
  void Flush() {
    out_.append(buffer_, size_);
    size_ = 0;
  }
  std::string& out_;
  char buffer_[64];
  std::size_t size_ = 0;
};

struct Token {
  bool isDigit;
  bool zero;         // a "0" placeholder rather than "#"
  std::string text;  // a literal's characters
};

struct Section {
  std::vector<Token> integerPart;   // up to the decimal placeholder
  std::vector<Token> fractionPart;  // after it
  bool hasPoint = false;
  bool grouping = false;
  int minIntegerDigits = 0;
  int maxDecimals = 0;
  int minDecimals = 0;
  // Literals stand only before the first digit placeholder and after the last, as in every
  // format the program uses: the text is prefix, grouped digits, decimals, suffix.
  bool plain = false;
  std::string prefix;
  std::string suffix;
};

Section ParseSection(std::string_view format) {
  Section s;
  for (std::size_t i = 0; i < format.size();) {
    std::vector<Token>& part = s.hasPoint ? s.fractionPart : s.integerPart;
    const char c = format[i];
    if (c == '0' || c == '#') {
      part.push_back({true, c == '0', {}});
      ++i;
    } else if (c == '.' && !s.hasPoint) {
      s.hasPoint = true;
      ++i;
    } else if (c == ',') {
      s.grouping = true;
      ++i;
    } else if (c == '"' || c == '\'') {
      const std::size_t close = format.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? format.size() : close;
      part.push_back({false, false, std::string(format.substr(i + 1, end - i - 1))});
      i = close == std::string_view::npos ? end : end + 1;
    } else {
      const std::size_t length = utf8::CharLength(c);
      part.push_back({false, false, std::string(format.substr(i, length))});
      i += length;
    }
  }
  bool anyIntegerDigit = false;
  for (const Token& t : s.integerPart) {
    if (!t.isDigit) continue;
    anyIntegerDigit = true;
    if (t.zero || s.minIntegerDigits > 0) ++s.minIntegerDigits;
  }
  // Integer digits always have a place to go: before the point if the section names none.
  if (!anyIntegerDigit) s.integerPart.push_back({true, false, {}});
  for (const Token& t : s.fractionPart) {
    if (!t.isDigit) continue;
    ++s.maxDecimals;
    if (t.zero) s.minDecimals = s.maxDecimals;
  }
  // prefix literals, digits, the point, digits, suffix literals: anything else is not plain
  int stage = 0;  // 0: prefix, 1: digits, 2: suffix
  s.plain = true;
  for (const std::vector<Token>* part : {&s.integerPart, &s.fractionPart}) {
    for (const Token& t : *part) {
      if (t.isDigit) {
        if (stage == 2) s.plain = false;
        stage = 1;
      } else {
        if (stage == 1) stage = 2;
        (stage == 0 ? s.prefix : s.suffix) += t.text;
      }
    }
    if (part == &s.integerPart && stage == 2 && s.hasPoint) s.plain = false;
  }
  if (s.minIntegerDigits > 20) s.plain = false;
  return s;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A plain section's text of kept / 10^maxDecimals, whose whole part is at least 1: what Render
// writes for it, straight from the integer, written backwards on the stack and appended in one
// piece.
void RenderPlain(std::string& out, const Section& s, std::uint64_t kept,
                 const NumberSymbols& symbols) {
  // room for 20 integer digits, each after a grouping character of up to 4 bytes, a decimal
  // character and the at most 19 decimals of a 64-bit integer
  char buffer[128];
  char* const end = buffer + sizeof buffer;
  char* p = end;
  const auto putBack = [&p](std::string_view text) {
    if (text.size() == 1) {  // most symbols: no call to copy one byte
      *--p = text[0];
      return;
    }
    p -= text.size();
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
  };
  const auto putPair = [&p](std::uint64_t pair) {  // two digits at once, pair being below 100
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
  };
  std::uint64_t whole = kept;
  if (s.maxDecimals > 0) {
    const QuotientAndRemainder split = DivideByPowerOfTen(kept, s.maxDecimals);
    whole = split.quotient;
    std::uint64_t fraction = split.remainder;
    int shown = s.maxDecimals;
    while (shown > s.minDecimals && fraction % 10 == 0) {
      fraction /= 10;
      --shown;
    }
    if (shown == 2) {
      putPair(fraction);
    } else {
      for (int i = 0; i < shown; ++i, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    }
    if (shown > 0) putBack(symbols.decimal);
  }
  const std::string_view grouping = s.grouping ? symbols.grouping : std::string_view();
  int digits = 0;
  if (grouping.empty()) {
    for (; whole >= 100; whole /= 100, digits += 2) putPair(whole % 100);
  }
  do {
    if (digits > 0 && digits % 3 == 0) putBack(grouping);
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole > 0 || digits < s.minIntegerDigits);
  if (s.prefix.size() <= static_cast<std::size_t>(p - buffer)) {
    putBack(s.prefix);
  } else {
    out.append(s.prefix);
  }
  out.append(p, static_cast<std::size_t>(end - p));
  if (!s.suffix.empty()) out.append(s.suffix);
}

// A run of characters kept on the stack while it is short, as an amount's digits always are.
class DigitBuffer {
 public:
  explicit DigitBuffer(std::size_t size) : size_(size) {
    if (size > sizeof inline_) heap_.resize(size);
  }
  char* data() { return size_ > sizeof inline_ ? heap_.data() : inline_; }
  std::size_t size() const { return size_; }

 private:
  char inline_[48];
  std::string heap_;
  std::size_t size_;
};

void Render(std::string& destination, const Section& s, const Decimal& d,
            const NumberSymbols& symbols) {
  Appender out(destination);
  // The integer digits, padded with zeros to the section's minimum, and the decimals shown.
  const int digitCount = static_cast<int>(d.digits.size());
  const int ownIntegers = std::max(d.point, 0);
  DigitBuffer integerDigits(static_cast<std::size_t>(std::max(ownIntegers, s.minIntegerDigits)));
  char* integer = integerDigits.data();
  const int padding = static_cast<int>(integerDigits.size()) - ownIntegers;
  std::memset(integer, '0', integerDigits.size());
  for (int i = 0; i < ownIntegers && i < digitCount; ++i) integer[padding + i] = d.digits[i];

  DigitBuffer fractionDigits(static_cast<std::size_t>(s.maxDecimals));
  char* fraction = fractionDigits.data();
  for (int j = 0; j < s.maxDecimals; ++j) {
    const int index = d.point + j;
    fraction[j] = index >= 0 && index < digitCount ? d.digits[index] : '0';
  }
  std::size_t fractionLength = fractionDigits.size();
  while (static_cast<int>(fractionLength) > s.minDecimals && fraction[fractionLength - 1] == '0')
    --fractionLength;

  const int length = static_cast<int>(integerDigits.size());
  const bool group = s.grouping && !symbols.grouping.empty();
  auto emitDigit = [&](int i) {
    if (group && i > 0 && (length - i) % 3 == 0) out += symbols.grouping;
    out += integer[i];
  };
  int placeholders = 0;
  for (const Token& t : s.integerPart) placeholders += t.isDigit ? 1 : 0;
  int placeholder = 0;
  for (const Token& t : s.integerPart) {
    if (!t.isDigit) {
      out += t.text;
      continue;
    }
    // Digits fill the placeholders from the right; the leftmost takes all that are left over.
    const int index = length - placeholders + placeholder;
    if (placeholder == 0) {
      for (int i = 0; i <= index; ++i) emitDigit(i);
    } else if (index >= 0) {
      emitDigit(index);
    }
    ++placeholder;
  }
  if (fractionLength > 0) out += symbols.decimal;
  std::size_t next = 0;
  for (const Token& t : s.fractionPart) {
    if (!t.isDigit) {
      out += t.text;
    } else if (next < fractionLength) {
      out += fraction[next++];
    }
  }
}

void Scientific(std::string& out, double magnitude, bool negative, const NumberSymbols& symbols) {
  const Decimal d = RoundToDigits(EighteenDigits(magnitude), 15);
  if (negative) out += '-';
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += symbols.decimal;
    out.append(d.digits.data() + 1, d.digits.size() - 1);
  }
  out += 'E';
  out += std::to_string(d.point - 1);
}

// The sections of "positive;negative;zero", each parsed; a missing or empty one is shown by the
// first.
struct ParsedFormat {
  Section sections[3];
  bool present[3] = {true, false, false};
  std::size_t Pick(std::size_t wanted) const { return present[wanted] ? wanted : 0; }
};

ParsedFormat ParseFormat(std::string_view format) {
  ParsedFormat parsed;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t end = k < 2 ? format.find(';') : std::string_view::npos;
    const std::string_view text = format.substr(0, end);
    parsed.present[k] = k == 0 || !text.empty();
    if (parsed.present[k]) parsed.sections[k] = ParseSection(text);
    if (end == std::string_view::npos) break;
    format.remove_prefix(end + 1);
  }
  return parsed;
}

// A program shows its amounts with a handful of formats: each is parsed once per thread and
// kept, so that showing an amount allocates nothing and looks at its format once.
const ParsedFormat& ParsedFormatOf(std::string_view format) {
  thread_local std::deque<std::pair<std::string, ParsedFormat>> parsed;  // references stay valid
  for (const auto& [text, sections] : parsed)
    if (text == format) return sections;
  constexpr std::size_t kKept = 16;  // a caller with many formats parses the others each time
  if (parsed.size() == kKept) parsed.pop_front();
  parsed.emplace_back(std::string(format), ParseFormat(format));
  return parsed.back().second;
}

}  // namespace

namespace {

void AppendParsed(std::string& out, double amount, const ParsedFormat& parsed,
                  const NumberSymbols& symbols) {
  const bool negative = std::signbit(amount);
  if (std::isnan(amount)) {
    out += "NAN";
    return;
  }
  if (std::isinf(amount)) {
    out += negative ? "-INF" : "INF";
    return;
  }
  const double magnitude = std::fabs(amount);
  if (magnitude >= 1e18) return Scientific(out, magnitude, negative, symbols);

  const std::size_t shown = parsed.Pick(negative ? 1 : amount == 0 ? 2 : 0);
  const Section& section = parsed.sections[shown];
  if (section.plain) {
    // nearly every amount: no digit string at all, from the binary form to the text
    if (const std::optional<std::uint64_t> kept =
            ShownDigitsAwayFromHalf(magnitude, section.maxDecimals)) {
      if (negative && shown == 0) out += '-';
      return RenderPlain(out, section, *kept, symbols);
    }
    if (const std::optional<DigitsAsInteger> n = EighteenDigitsOfWholeAndCents(magnitude)) {
      if (const std::optional<std::uint64_t> kept = RoundedToDecimals(*n, section.maxDecimals)) {
        if (negative && shown == 0) out += '-';
        return RenderPlain(out, section, *kept, symbols);
      }
    }
  }
  const Decimal rounded = RoundedForDisplay(magnitude, section.maxDecimals);
  if (rounded.IsZero()) return Render(out, parsed.sections[parsed.Pick(2)], {}, symbols);
  // A negative amount shown by the first section has no sign of its own there.
  if (negative && shown == 0) out += '-';
  Render(out, section, rounded, symbols);
}

}  // namespace

// In one step where the rounding to 18 significant digits cannot matter: the amount lies farther
// from a half at the last decimal shown than one unit of its 18th digit, so that rounding it to
// 18 digits first cannot move it to the other side of that half, and rounding half away from
// zero gives what the two roundings give. Amounts below 1e15 whose fraction has at most 60 bits;
// 1000.005 is 1000.00499999999999545...
std::optional<std::uint64_t> ShownDigitsAwayFromHalf(double magnitude, int decimals) {
  if (!(magnitude >= 1 && magnitude < 1e15) || decimals > 3) return std::nullopt;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int exponent = static_cast<int>(bits >> 52) - 1075;  // magnitude = mantissa × 2^exponent
  const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const std::uint64_t scale = kPowersOfTen[decimals];
  if (exponent >= 0) return (mantissa << exponent) * scale;  // whole, below 1e15: no rounding
  const int shift = -exponent;
  if (shift > 60) return std::nullopt;
  const std::uint64_t scaled = mantissa * scale;  // below 2^53 × 1000: exact
  const std::uint64_t shown = scaled >> shift;
  const std::uint64_t rest = scaled & ((1ULL << shift) - 1);  // the dropped part, in 2^-shift
  const std::uint64_t half = 1ULL << (shift - 1);
  const std::uint64_t distance = rest > half ? rest - half : half - rest;
  // digits the 18 significant ones keep beyond the last one shown: at least 0 below 1e15
  const int finer = 18 - DecimalLength(mantissa >> shift) - decimals;
  if (static_cast<Uint128>(distance) * kPowersOfTen[finer] <= (static_cast<Uint128>(1) << shift))
    return std::nullopt;
  return rest > half ? shown + 1 : shown;
}

void AppendAmount(std::string& out, double amount, std::string_view format,
                  const NumberSymbols& symbols) {
  AppendParsed(out, amount, ParsedFormatOf(format), symbols);
}

struct AmountFormat::Sections {
  ParsedFormat parsed;
};

AmountFormat::AmountFormat(std::string_view format)
    : sections_(std::make_unique<const Sections>(Sections{ParseFormat(format)})) {}
AmountFormat::~AmountFormat() = default;
AmountFormat::AmountFormat(AmountFormat&&) noexcept = default;

void AmountFormat::Append(std::string& out, double amount, const NumberSymbols& symbols) const {
  AppendParsed(out, amount, sections_->parsed, symbols);
}

std::string ShortestText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // {fmt}'s shortest digits, in its own layout: "123.45", "1e+22" or "1.2345678901234568e+17"
  const std::string shortest = fmt::format("{}", std::fabs(value));
  const std::size_t e = shortest.find('e');
  const std::string_view mantissa = std::string_view(shortest).substr(0, e);
  int exponent = 0;  // of the first significant digit
  if (e != std::string::npos) {
    const char* start = shortest.data() + e + 1 + (shortest[e + 1] == '+' ? 1 : 0);
    std::from_chars(start, shortest.data() + shortest.size(), exponent);
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string digits(mantissa.substr(0, point));
  if (point < mantissa.size()) digits.append(mantissa.substr(point + 1));
  exponent += static_cast<int>(point) - 1;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    digits = "0";
    exponent = 0;
  } else {
    exponent -= static_cast<int>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
  }
  const int count = static_cast<int>(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific.append(".").append(digits, 1);
  scientific += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string fixed;
  if (exponent >= count - 1) {
    fixed = fmt::format("{:.0f}", std::fabs(value));  // whole: all its exact digits
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return (std::signbit(value) ? "-" : "") +
         (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string FormatAmount(double amount, std::string_view format, const NumberSymbols& symbols) {
  std::string out;
  AppendAmount(out, amount, format, symbols);
  return out;
}

}  // namespace amount
