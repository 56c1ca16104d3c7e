#include "ui/TCurrencyEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <limits>

#include "form/Messages.h"
#include "ui/TApplication.h"

namespace {

// Positions: Qt counts UTF-16 code units, the field model counts UTF-8 bytes.
std::size_t Utf8Offset(const QString& text, int utf16Position) {
  return static_cast<std::size_t>(QStringView(text).left(utf16Position).toUtf8().size());
}

int Utf16Position(const std::string& utf8, std::size_t offset) {
  return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(offset)).size());
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool ConfirmsOnFocusOut(Qt::FocusReason reason) {
  // Switching to another window or opening the context menu leaves the edit under way.
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
         reason != Qt::MenuBarFocusReason;
}

bool IsModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_Super_L ||
         key == Qt::Key_Super_R || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// How many keys after this one belong to its compose sequence: two after the Compose key, one
// after a dead key; none for any other key.
int ComposeKeysAfter(int key) {
  if (key == Qt::Key_Multi_key) return 2;
  if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) return 1;
  return 0;
}

// A key that types text: anything but control characters and Ctrl or Meta shortcuts. Alt with a
// character, format characters and characters beyond the Basic Multilingual Plane are typing
// too, and the field's filter decides on them.
bool IsTyping(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

TCurrencyEdit::TCurrencyEdit(form::CalculatorForm& form, tax::Figure figure, QWidget* parent)
    : QLineEdit(parent), form_(form), figure_(figure) {
  setObjectName(QLatin1String(form::FieldName(figure)));
  setReadOnly(Model().IsReadOnly());  // shown to the user and assistive tools; the form refuses
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // One unit more than a field may hold: the line edit cuts a longer paste or accessibility edit
  // there before laying it out, and the model refuses what is still too long.
  setMaxLength(static_cast<int>(field::FieldModel::kMaxCharacters) + 1);
  Show();
  connect(this, &QLineEdit::textChanged, this, &TCurrencyEdit::OnTextChanged);
  connect(this, &QLineEdit::cursorPositionChanged, this, &TCurrencyEdit::SyncSelection);
  connect(this, &QLineEdit::selectionChanged, this, &TCurrencyEdit::SyncSelection);
}

TCurrencyEdit::~TCurrencyEdit() = default;

void TCurrencyEdit::SetValue(double amount) {
  Edit([amount](field::FieldModel& f) { return f.SetValue(amount); });
}

void TCurrencyEdit::Refresh() {
  if (Show()) EmitChanged();
}

void TCurrencyEdit::Undo() {
  Edit([](field::FieldModel& f) { return f.Undo(); });
}

void TCurrencyEdit::Redo() {
  Edit([](field::FieldModel& f) { return f.Redo(); });
}

void TCurrencyEdit::Paste(QClipboard::Mode mode) {
  if (Model().IsReadOnly()) return;
  const QString clip = QGuiApplication::clipboard()->text(mode);
  if (clip.isEmpty()) return;
  SyncSelection();
  Edit([pasted = Utf8(clip)](field::FieldModel& f) {
    return f.Replace(f.SelectionStart(), f.SelectionEnd(), pasted);
  });
}

void TCurrencyEdit::Apply(const form::Reaction& reaction, When when) {
  Show();
  if (reaction.outcome.beep) TApplication::Beep();
  if (reaction.outcome.changed) EmitChanged();
  if (reaction.error.empty()) return;
  if (reporter_) {
    reporter_(reaction, when);
  } else {
    TApplication::ShowErrorText(QString::fromStdString(reaction.error));
    form_.ReportShown();
  }
}

bool TCurrencyEdit::Show() {
  const std::string& utf8 = Model().Text();
  const QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  showing_ = true;
  const bool changed = shown != text();
  if (changed) setText(shown);
  const int anchor = Utf16Position(utf8, Model().Anchor());
  const int caret = Utf16Position(utf8, Model().Caret());
  if (anchor == caret) {
    setCursorPosition(caret);
  } else {
    setSelection(anchor, caret - anchor);
  }
  showing_ = false;
  return changed;
}

void TCurrencyEdit::SyncSelection() {
  if (showing_) return;
  const QString shown = text();
  // While the line edit is in the middle of a change of its own, the model catches up through
  // OnTextChanged; positions in a text it does not hold yet mean nothing to it.
  if (Utf8(shown) != Model().Text()) return;
  const int caret = cursorPosition();
  int anchor = caret;
  if (hasSelectedText()) anchor = selectionStart() == caret ? selectionEnd() : selectionStart();
  form_.Edit(figure_, [&](field::FieldModel& f) {
    f.Select(Utf8Offset(shown, anchor), Utf8Offset(shown, caret));
    return field::Outcome{};
  });
}

// Every change of the text that did not come from the model: paste, drop, cut, deletions done by
// the line edit, accessibility edits. It becomes one replacement in the model, and the widget
// then shows what the model made of it, which for a read-only field is the text it had.
void TCurrencyEdit::OnTextChanged(const QString& now) {
  if (showing_) return;
  const std::string after = Utf8(now);
  const std::size_t changeFrom = Utf8Offset(now, cursorPosition());
  Edit(
      [&](field::FieldModel& f) {
        const field::Edit edit = field::Difference(f.Text(), after, changeFrom);
        return f.Replace(edit.at, edit.at + edit.removed.size(), edit.inserted);
      },
      When::kLater);
}

void TCurrencyEdit::EmitChanged() {
  // Handlers' errors are reported here, so that they never unwind through the line edit.
  try {
    emit PropertiesChange(this);
  } catch (const std::exception& error) {
    TApplication::Report(error);
  }
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* event) {
  // A compose or dead-key sequence that reaches the field key by key is one the toolkit could not
  // compose (in a locale it has no compose table for). It is refused whole, with one beep, rather
  // than typed in pieces: "Compose ^ 3" must not type "3".
  if (const int keys = ComposeKeysAfter(event->key())) {
    composeKeysLeft_ = keys;
    TApplication::Beep();
    return;
  }
  if (composeKeysLeft_ > 0) {
    if (IsTyping(*event)) {
      --composeKeysLeft_;
      return;
    }
    if (!IsModifier(event->key())) composeKeysLeft_ = 0;  // the sequence was given up
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return;
  }
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    // the keyboard's way to the context menu, as the Menu key
    const QPoint at = cursorRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    contextMenuEvent(&menu);
    return;
  }
  if (event->matches(QKeySequence::Redo)) {
    Redo();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  if (event->key() == Qt::Key_Escape && IsEditing()) {
    Edit([](field::FieldModel& f) { return f.Abandon(); });
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Model().IsReadOnly()) {
    Edit([](field::FieldModel& f) { return f.Confirm(); });
    return;
  }
  if (IsTyping(*event)) {
    SyncSelection();
    Edit([typed = Utf8(event->text())](field::FieldModel& f) { return f.Type(typed); });
    return;
  }
  // Word deletions share their keys with Backspace and Delete below; the line edit does them and
  // the model takes them through OnTextChanged.
  if (event->matches(QKeySequence::DeleteStartOfWord) ||
      event->matches(QKeySequence::DeleteEndOfWord)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    Edit([](field::FieldModel& f) { return f.DeleteBackward(); });
    return;
  }
  if (event->matches(QKeySequence::Delete)) {
    Edit([](field::FieldModel& f) { return f.DeleteForward(); });
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (Model().IsReadOnly() || commit.isEmpty()) {
    QLineEdit::inputMethodEvent(event);  // composing only: the preedit is no part of the text
    return;
  }
  SyncSelection();
  if (event->replacementLength() != 0) {
    // A commit that replaces characters next to the caret types over them.
    const QString shown = text();
    const int start =
        std::clamp(cursorPosition() + event->replacementStart(), 0, static_cast<int>(shown.size()));
    const int end =
        std::clamp(start + event->replacementLength(), start, static_cast<int>(shown.size()));
    Edit([&](field::FieldModel& f) {
      return f.TypeOver(Utf8Offset(shown, start), Utf8Offset(shown, end), Utf8(commit));
    });
  } else {
    Edit([&](field::FieldModel& f) { return f.Type(Utf8(commit)); });
  }
  if (!event->preeditString().isEmpty()) {
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
  }
  event->accept();
}

void TCurrencyEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Arriving by keyboard or at the window's opening selects the amount, so typing replaces it;
  // a click places the caret where it lands.
  const Qt::FocusReason reason = event->reason();
  SyncSelection();
  form_.FocusIn(figure_, reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason);
  Show();
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // the box waits until the focus has settled on the next control
  Apply(form_.FocusOut(figure_, ConfirmsOnFocusOut(event->reason())), When::kLater);
}

void TCurrencyEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TCurrencyEdit::mouseReleaseEvent(QMouseEvent* event) {
  // the middle button pastes the selection where the system has one
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      !Model().IsReadOnly()) {
    const QPoint at = event->position().toPoint();
    setCursorPosition(cursorPositionAt(at));
    Paste(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

QMenu* TCurrencyEdit::CreateContextMenu() {
  // The field's own menu: its Undo and Redo are the model's, which know about regrouping.
  auto* menu = new QMenu(this);
  const bool editable = !Model().IsReadOnly();
  const bool selected = hasSelectedText();
  auto add = [&](const QString& text, const char* name, const QKeySequence& key, bool enabled,
                 auto slot) {
    QAction* action = menu->addAction(text, this, slot);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  add(tr("&Undo"), "edit-undo", QKeySequence::Undo, Model().CanUndo(), &TCurrencyEdit::Undo);
  add(tr("&Redo"), "edit-redo", QKeySequence::Redo, Model().CanRedo(), &TCurrencyEdit::Redo);
  menu->addSeparator();
  add(tr("Cu&t"), "edit-cut", QKeySequence::Cut, editable && selected, &QLineEdit::cut);
  add(tr("&Copy"), "edit-copy", QKeySequence::Copy, selected, &QLineEdit::copy);
  add(tr("&Paste"), "edit-paste", QKeySequence::Paste,
      editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
  add(tr("Delete"), "edit-delete", QKeySequence::UnknownKey, editable && selected,
      [this] { Edit([](field::FieldModel& f) { return f.DeleteForward(); }); });
  menu->addSeparator();
  add(tr("Select All"), "select-all", QKeySequence::SelectAll, !text().isEmpty(),
      &QLineEdit::selectAll);
  if (!menuItems_.empty()) menu->addSeparator();
  for (const MenuItem& item : menuItems_)
    add(item.text, item.name, item.shortcut, true, item.triggered);
  return menu;
}

void TCurrencyEdit::AddMenuItem(const QString& text, const char* name, const QKeySequence& shortcut,
                                std::function<void()> triggered) {
  menuItems_.push_back({text, name, shortcut, std::move(triggered)});
}

bool TCurrencyEdit::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTipSource_) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipSource_();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QLineEdit::event(event);
}
