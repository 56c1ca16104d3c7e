/*
 * Wraps event delivery so that a std::exception from a handler ends in an error box and the event
 * loop goes on. Escaped exceptions and Report go through ShowError, which finishes the message, to
 * Present, which picks the installed presenter or a modal box. ShowErrorText goes straight to
 * Present because its text is already finished.
 */
#include "ui/TApplication.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdio>

#include "form/Messages.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication* TApplication::Instance() {
  // The cast also gives null when the application object is of another class.
  return qobject_cast<TApplication*>(instance());
}

namespace {

bool IsUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TApplication::HoldInput() {
  if (TApplication* app = Instance()) ++app->inputHolds_;
}

void TApplication::ReleaseInput() {
  // Holds nest: after two HoldInput calls, one release leaves input held. The check against zero
  // keeps a surplus release from cancelling a later hold.
  if (TApplication* app = Instance(); app && app->inputHolds_ > 0) --app->inputHolds_;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Returning true reports the event as handled without delivering it; paint, timer and focus
  // events still pass.
  if (inputHolds_ > 0 && IsUserInput(event)) return true;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return false;
}

void TApplication::ShowException(const std::exception& error) {
  ShowError(QString::fromUtf8(error.what()));
}

void TApplication::Report(const std::exception& error) {
  if (TApplication* app = Instance()) {
    app->ShowException(error);
  } else {
    std::fprintf(stderr, "%s\n", error.what());  // no application object to show it
  }
}

void TApplication::ShowErrorText(const QString& text) {
  if (TApplication* app = Instance()) {
    app->Present(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());  // no application object
  }
}

void TApplication::Beep() {
  TApplication* app = Instance();
  if (app && app->beeper_) {
    app->beeper_();
  } else {
    QApplication::beep();
  }
}

void TApplication::ShowError(const QString& message) {
  Present(ErrorBoxText(message));
}

void TApplication::Present(const QString& text) {
  const QString caption = applicationName();
  if (presenter_) {
    presenter_(caption, text);
    return;
  }
  // exec runs a nested event loop through notify, so input still held here would be dropped for
  // the box too.
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeWindow());
  box.exec();
}

QString ErrorBoxText(const QString& message) {
  return QString::fromStdString(form::ErrorBoxText(message.toStdString()));
}
