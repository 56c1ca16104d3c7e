#pragma once

// What the spreadsheet readers share of expat: the events of one XML part, element names without
// their namespace, and attributes by namespace and local name. Internal to the batch library.

#include <charconv>
#include <optional>
#include <string_view>

namespace batch::xml {

// The events of one XML part; names are local, without their namespace.
class Handler {
 public:
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}

 protected:
  ~Handler() = default;
};

// expat gives "namespace|local" where a name has a namespace.
inline std::string_view LocalName(std::string_view name) {
  const std::size_t bar = name.rfind('|');
  return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

// An attribute's value by local name and namespace ("" for none), or null.
inline const char* Attribute(const char** attributes, std::string_view local,
                             std::string_view space = "") {
  for (; *attributes; attributes += 2) {
    const std::string_view name = attributes[0];
    const std::size_t bar = name.rfind('|');
    const std::string_view nameSpace = bar == std::string_view::npos ? "" : name.substr(0, bar);
    if (LocalName(name) == local && nameSpace == space) return attributes[1];
  }
  return nullptr;
}

inline std::optional<long> Integer(const char* text) {
  if (!text) return std::nullopt;
  long value = 0;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc{} || end != view.data() + view.size()) return std::nullopt;
  return value;
}

}  // namespace batch::xml
