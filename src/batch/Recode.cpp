/*
 * Converts text through one iconv descriptor, opened by the constructor and closed by the
 * destructor; each call reuses it, so calls must not overlap.
 */
#include "batch/Recode.h"

#include <cerrno>
#include <stdexcept>

namespace batch {

Recoder::Recoder(const char* to, const char* from) : converter_(iconv_open(to, from)) {
  if (converter_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
}

Recoder::~Recoder() {
  iconv_close(converter_);
}

std::optional<std::string> Recoder::operator()(std::string_view text) {
  // Puts the descriptor back in its initial state, which an earlier call that failed midway may
  // have left.
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  std::string converted(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* out = converted.data();
  std::size_t outLeft = converted.size();
  while (inLeft > 0) {
    if (iconv(converter_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    // Only a full buffer is worth another try; an invalid or cut-off sequence fails the whole
    // text.
    if (errno != E2BIG) return std::nullopt;
    const std::size_t used = converted.size() - outLeft;
    converted.resize(converted.size() * 2);
    // Growing may move the buffer, so the write position is rebuilt from the bytes used.
    out = converted.data() + used;
    outLeft = converted.size() - used;
  }
  converted.resize(converted.size() - outLeft);
  return converted;
}

}  // namespace batch
