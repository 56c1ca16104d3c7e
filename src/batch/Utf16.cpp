/*
 * Tells from an input's first bytes why it cannot be read, and turns UTF-16 into UTF-8 piece by
 * piece. The first two bytes settle the byte order for good: without a mark everything passes
 * through, with one the input goes through DecodeUnits. An odd byte and a high surrogate are
 * carried from one call to the next, so pieces must come in order and Finish last.
 */
#include "batch/Utf16.h"

#include <fmt/format.h>

#include "amount/Utf8.h"

namespace batch {

std::string UnreadableEncoding(std::string_view start) {
  const auto zero = [&](std::size_t i) { return i < start.size() && start[i] == '\0'; };
  const auto some = [&](std::size_t i) { return i < start.size() && start[i] != '\0'; };
  constexpr std::string_view kSaveAs =
      "save it as UTF-8, or as UTF-16 (\"Unicode text\") with its byte order mark";
  const auto utf32 = [&](std::string_view order) {
    return fmt::format("it is UTF-32 text ({}), which is not read: {}", order, kSaveAs);
  };
  // Tested before the UTF-16 marks, as FF FE 00 00 also begins with FF FE.
  if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return utf32("little-endian");
  if (start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return utf32("big-endian");
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
      start.find('\0') == std::string_view::npos)
    return "";
  // Three zeros are looked for before one: "I\0\0\0" would pass the UTF-16 test below too, while
  // "I\0d\0" fails here at its third byte.
  if (some(0) && zero(1) && zero(2) && zero(3)) return utf32("little-endian");
  if (zero(0) && zero(1) && zero(2) && some(3)) return utf32("big-endian");
  const auto utf16 = [&](std::string_view order) {
    return fmt::format(
        "it looks like UTF-16 text ({}) without the byte order mark that says so: {}", order,
        kSaveAs);
  };
  if (some(0) && zero(1)) return utf16("little-endian");
  if (zero(0) && some(1)) return utf16("big-endian");
  return "it holds NUL bytes, which no text holds: is it a text file at all?";
}
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string_view Utf16Decoder::Decode(std::string_view bytes) {
  // The caller's own view comes back uncopied, so it lasts no longer than the bytes passed in.
  if (order_ == Order::kNone) return bytes;
  if (order_ == Order::kUndecided) {
    held_.append(bytes);
    if (held_.size() < 2) return {};
    if (held_.starts_with("\xFF\xFE")) {
      order_ = Order::kLittleEndian;
    } else if (held_.starts_with("\xFE\xFF")) {
      order_ = Order::kBigEndian;
    } else {
      order_ = Order::kNone;
      decoded_ = std::move(held_);
      held_.clear();
      return decoded_;
    }
    bytes = std::string_view(held_).substr(2);
    // A copy, because `bytes` views held_, which has to be empty before DecodeUnits runs: what it
    // holds there counts as a half unit.
    std::string start(bytes);
    held_.clear();
    decoded_.clear();
    DecodeUnits(start);
    return decoded_;
  }
  decoded_.clear();
  DecodeUnits(bytes);
  return decoded_;
}

std::string_view Utf16Decoder::Finish() {
  decoded_.clear();
  if (order_ == Order::kUndecided) {
    order_ = Order::kNone;
    // Fewer than two bytes came in all, too few for a mark, so they go out as they are.
    decoded_ = std::move(held_);
  } else if (IsUtf16() && (!held_.empty() || highSurrogate_)) {
    // One U+FFFD stands for the whole cut-off end, even where both a high surrogate and an odd
    // byte are left.
    AppendCodePoint(kReplacement);
  }
  held_.clear();
  highSurrogate_.reset();
  return decoded_;
}

void Utf16Decoder::DecodeUnits(std::string_view bytes) {
  std::size_t i = 0;
  if (!held_.empty() && !bytes.empty()) {  // the half unit left from the last piece
    held_ += bytes[0];
    // The pairs now start at the second byte: in little-endian, "A" and then "\0,\0" give "A" from
    // the joined unit and "," from the rest.
    i = 1;
  }
  auto decodeUnit = [this](unsigned char first, unsigned char second) {
    const auto unit = static_cast<std::uint16_t>(
        order_ == Order::kLittleEndian ? first | (second << 8) : (first << 8) | second);
    if (unit >= 0xD800 && unit < 0xDC00) {
      if (highSurrogate_) AppendCodePoint(kReplacement);
      // Nothing is written yet: the low half may only come with the next piece.
      highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      if (highSurrogate_)
        AppendCodePoint(0x10000 + ((*highSurrogate_ - 0xD800u) << 10) + (unit - 0xDC00u));
      else
        AppendCodePoint(kReplacement);
      highSurrogate_.reset();
    } else {
      if (highSurrogate_) AppendCodePoint(kReplacement);
      highSurrogate_.reset();
      AppendCodePoint(unit);
    }
  };
  if (held_.size() == 2) {
    decodeUnit(static_cast<unsigned char>(held_[0]), static_cast<unsigned char>(held_[1]));
    held_.clear();
  }
  decoded_.reserve(decoded_.size() + bytes.size());
  for (; i + 1 < bytes.size(); i += 2)
    decodeUnit(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
  if (i < bytes.size()) held_.assign(1, bytes[i]);
}

void Utf16Decoder::AppendCodePoint(std::uint32_t code) {
  amount::utf8::Append(decoded_, code);
}

}  // namespace batch
