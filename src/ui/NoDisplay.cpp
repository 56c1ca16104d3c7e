/*
 * Replaces the toolkit's message handler while the application object is made, so that a fatal
 * message prints the likely reason and ends the program. Other messages pass to the handler found
 * at construction, which Started puts back.
 */
#include "ui/NoDisplay.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

// Why no display could be opened, as far as the environment tells.
QString Reason() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  // A value such as "offscreen" is blamed itself; xcb and wayland go on to the display variables.
  if (!platform.isEmpty() && !platform.startsWith(u"xcb") && !platform.startsWith(u"wayland"))
    return QStringLiteral("the platform \"%1\" named by QT_QPA_PLATFORM could not be started")
        .arg(platform);
  const QString x = qEnvironmentVariable("DISPLAY");
  const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (x.isEmpty() && wayland.isEmpty())
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
  return QStringLiteral("the display \"%1\" does not answer").arg(x.isEmpty() ? wayland : x);
}

}  // namespace

ExitPlainlyWithoutDisplay::ExitPlainlyWithoutDisplay(const char* program) {
  program_ = program;
  previous_ = qInstallMessageHandler(&Handle);
}

void ExitPlainlyWithoutDisplay::Started() {
  // The destructor calls this too; a second call must not displace a handler installed since.
  if (!active_) return;
  active_ = false;
  qInstallMessageHandler(previous_);
}

void ExitPlainlyWithoutDisplay::Handle(QtMsgType type, const QMessageLogContext& context,
                                       const QString& message) {
  if (type != QtFatalMsg) {
    if (previous_) previous_(type, context, message);
    return;
  }
  // The toolkit has already said which plugin failed; its closing advice to reinstall is wrong.
  (void)message;
  std::fprintf(stderr,
               "%s: no display could be opened: %s.\n"
               "Start it from a desktop session, or give it a display, for example\n"
               "  DISPLAY=:0 %s\n"
               "or run it on a virtual screen with\n"
               "  xvfb-run -a %s\n",
               program_, qPrintable(Reason()), program_, program_);
  // Returning from a fatal message would let Qt abort; _Exit ends at once, running no destructors
  // or exit handlers.
  std::_Exit(EXIT_FAILURE);
}
