#pragma once

// The bytes of an input as UTF-8 for the CSV reader. An input that begins with a UTF-16 byte
// order mark ("Unicode text" exports) is decoded, in either byte order; any other input passes
// through unchanged, byte for byte. Input may arrive in pieces of any size.
//   Utf16Decoder d; d.Decode("\xFF\xFE" "A\0,\0\xAC\x20") == "A,\u20AC"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

// Why an input that starts with `start` cannot be read, where its first bytes tell: UTF-32 in
// either byte order, UTF-16 without the byte order mark that says so, or NUL bytes, which no
// text holds; "" where they tell nothing of the kind.
//   UnreadableEncoding(std::string_view("I\0d\0", 4)) ==
//     "it looks like UTF-16 text (little-endian) without the byte order mark that says so: save
//      it as UTF-8, or as UTF-16 with its byte order mark"
std::string UnreadableEncoding(std::string_view start);

class Utf16Decoder {
 public:
  // What the input's next bytes give; the view stays valid until the next call.
  std::string_view Decode(std::string_view bytes);
  // What bytes held back at the end give: an odd byte or a lone surrogate becomes U+FFFD.
  std::string_view Finish();

  bool IsUtf16() const { return order_ == Order::kLittleEndian || order_ == Order::kBigEndian; }

 private:
  enum class Order { kUndecided, kNone, kLittleEndian, kBigEndian };
  void DecodeUnits(std::string_view bytes);
  void AppendCodePoint(std::uint32_t code);

  Order order_ = Order::kUndecided;
  std::string held_;     // bytes not decoded yet: a half unit, or the start before it is decided
  std::string decoded_;  // what the last call gave
  std::optional<std::uint16_t> highSurrogate_;
};

}  // namespace batch
