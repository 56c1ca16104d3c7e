#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>
#include <string>

#include "amount/Amount.h"
#include "amount/Utf8.h"

namespace amount {
namespace {

// One character, well-formed: only then is a setting used as it stands.
bool IsOneCharacter(std::string_view text) {
  return utf8::IsValid(text) && utf8::CountCharacters(text) == 1;
}

// A locale setting in the locale's own character set, re-encoded as UTF-8. What cannot be
// converted comes back unchanged, and so falls back as any setting that is not one character.
std::string ToUtf8(const char* setting, const char* codeset) {
  const std::string raw(setting);
  if (raw.empty() || std::strcmp(codeset, "UTF-8") == 0) return raw;
  iconv_t converter = iconv_open("UTF-8", codeset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return raw;
  std::string converted(raw.size() * 4, '\0');
  char* in = const_cast<char*>(raw.data());
  std::size_t inLeft = raw.size();
  char* out = converted.data();
  std::size_t outLeft = converted.size();
  const bool ok =
      iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(converter);
  if (!ok) return raw;
  converted.resize(converted.size() - outLeft);
  return converted;
}

}  // namespace

NumberSymbols MakeNumberSymbols(std::string_view thousands, std::string_view decimal,
                                int currencyDecimals) {
  NumberSymbols symbols;
  symbols.decimal = IsOneCharacter(decimal) ? decimal : ".";
  symbols.grouping = thousands.empty() ? "" : IsOneCharacter(thousands) ? thousands : ",";
  // One character cannot both group and mark decimals; reading would then lose the decimals.
  if (symbols.grouping == symbols.decimal) symbols.grouping.clear();
  symbols.currencyDecimals =
      currencyDecimals < 0 || currencyDecimals == CHAR_MAX ? 2 : currencyDecimals;
  return symbols;
}

NumberSymbols LocaleNumberSymbols(const char* localeName) {
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, localeName, locale_t{});
  if (locale == locale_t{}) locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, "C", locale_t{});
  // The separators are bytes of the numeric locale's character set, which need not be UTF-8
  // (fr_FR.ISO-8859-1 groups with the byte 0xA0, a no-break space).
  locale_t characters =
      newlocale(LC_CTYPE_MASK, nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), locale), locale_t{});
  const char* codeset = characters != locale_t{} ? nl_langinfo_l(CODESET, characters) : "UTF-8";
  const std::string thousands = ToUtf8(nl_langinfo_l(THOUSEP, locale), codeset);
  const std::string decimal = ToUtf8(nl_langinfo_l(RADIXCHAR, locale), codeset);
  if (characters != locale_t{}) freelocale(characters);
  // glibc gives the number of currency decimals as the first byte of the answer
  const int fractionDigits = static_cast<signed char>(*nl_langinfo_l(FRAC_DIGITS, locale));
  NumberSymbols symbols = MakeNumberSymbols(thousands, decimal, fractionDigits);
  freelocale(locale);
  return symbols;
}

std::string LocaleCodeset(const char* localeName) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, locale_t{});
  if (locale == locale_t{}) return "ANSI_X3.4-1968";
  locale_t characters =
      newlocale(LC_CTYPE_MASK, nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), locale), locale_t{});
  std::string codeset = characters != locale_t{} ? nl_langinfo_l(CODESET, characters) : "UTF-8";
  if (characters != locale_t{}) freelocale(characters);
  freelocale(locale);
  return codeset;
}

}  // namespace amount
