#pragma once

#include <QtGlobal>

// While the application object is being made, a display that cannot be opened ends the program
// with a plain message saying why and how to give it one, and a failure status, instead of the
// toolkit's abort.
class ExitPlainlyWithoutDisplay {
 public:
  explicit ExitPlainlyWithoutDisplay(const char* program);
  ~ExitPlainlyWithoutDisplay() { Started(); }
  // The application object exists: messages go their usual way again.
  void Started();

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
  static inline const char* program_ = "";
  static inline QtMessageHandler previous_ = nullptr;
  bool active_ = true;
};
