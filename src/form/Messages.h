#pragma once

#include <stdexcept>
#include <string>

namespace form {

// The caption of the program's error boxes.
inline constexpr const char* kApplicationName = "NV-ITCalculator";

// Raised when a field is confirmed with text that is no number.
class InvalidInputError : public std::runtime_error {
 public:
  InvalidInputError()
      : std::runtime_error("Invalid input value. Use escape key to abandon changes") {}
};

// The text of an error box: the message ended with a period, unless its last character is one
// already or any other ASCII character up to '.' (a space, "!", a closing quote, a hyphen).
inline std::string ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace form
