#pragma once

// Text converted between two character sets by iconv, for locales whose character set is not
// UTF-8: cells are read into UTF-8 and figures written back in the locale's own bytes.
//   Recoder("ISO-8859-1", "UTF-8")("1\u00a0234,50") == "1\xA0" "234,50"

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace batch {

class Recoder {
 public:
  // Throws std::runtime_error where iconv knows no such conversion.
  Recoder(const char* to, const char* from);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;

  // The text in the other character set; none where some character cannot be converted.
  std::optional<std::string> operator()(std::string_view text);

 private:
  iconv_t converter_;
};

}  // namespace batch
