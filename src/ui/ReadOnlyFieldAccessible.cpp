/*
 * Presents the computed fields to assistive tools as text that can be read, selected and navigated
 * but not edited. Install registers a factory that picks out those fields, and the resulting
 * interface answers each query from the live line edit, keeping no copy of its text. Offsets count
 * characters from 0, and an end offset is exclusive.
 */
#include "ui/ReadOnlyFieldAccessible.h"

#include <QFontMetrics>

#include "tax/SalaryFigures.h"
#include "ui/TCurrencyEdit.h"

namespace {

QAccessibleInterface* ForComputedFields(const QString&, QObject* object) {
  auto* field = qobject_cast<TCurrencyEdit*>(object);
  // Null declines the object, so input fields and other widgets get their interface elsewhere.
  if (!field || tax::IsInput(field->Figure())) return nullptr;
  return new ReadOnlyFieldAccessible(field);
}

}  // namespace

ReadOnlyFieldAccessible::ReadOnlyFieldAccessible(TCurrencyEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

void ReadOnlyFieldAccessible::Install() {
  // The static's initialiser runs once, however often Install is called.
  static const bool installed = [] {
    QAccessible::installFactory(ForComputedFields);
    return true;
  }();
  (void)installed;
}

TCurrencyEdit* ReadOnlyFieldAccessible::Field() const {
  // The cast holds because the constructor accepts nothing but a TCurrencyEdit.
  return static_cast<TCurrencyEdit*>(widget());
}

QAccessible::State ReadOnlyFieldAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  // The role stays EditableText, so these flags are what tell a tool that typing is not possible.
  state.readOnly = true;
  state.editable = false;
  state.selectableText = true;
  return state;
}

QString ReadOnlyFieldAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return Field()->text();
  return QAccessibleWidget::text(t);
}

void ReadOnlyFieldAccessible::setText(QAccessible::Text, const QString&) {
  // a computed figure is never written from outside
}

void* ReadOnlyFieldAccessible::interface_cast(QAccessible::InterfaceType t) {
  // The pointer leaves as void*, so it must first be converted to the text interface's own base,
  // whose address may differ from this.
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

void ReadOnlyFieldAccessible::selection(int selectionIndex, int* startOffset,
                                        int* endOffset) const {
  *startOffset = *endOffset = 0;
  // A line edit has at most one selection, index 0; for any other index the range stays 0 to 0.
  if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
  *startOffset = Field()->selectionStart();
  *endOffset = Field()->selectionEnd();
}

int ReadOnlyFieldAccessible::selectionCount() const {
  return Field()->hasSelectedText() ? 1 : 0;
}

void ReadOnlyFieldAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void ReadOnlyFieldAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Field()->deselect();
}

void ReadOnlyFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // The line edit wants a length, not an end: offsets 2 to 5 become start 2, length 3.
  Field()->setSelection(startOffset, endOffset - startOffset);
}

int ReadOnlyFieldAccessible::cursorPosition() const {
  return Field()->cursorPosition();
}

void ReadOnlyFieldAccessible::setCursorPosition(int position) {
  Field()->setCursorPosition(position);
}

QString ReadOnlyFieldAccessible::text(int startOffset, int endOffset) const {
  return Field()->text().mid(startOffset, endOffset - startOffset);
}

int ReadOnlyFieldAccessible::characterCount() const {
  return static_cast<int>(Field()->text().size());
}

QRect ReadOnlyFieldAccessible::characterRect(int offset) const {
  // The line edit tells the caret position nearest to a point, which passes the character's
  // own position at its middle.
  TCurrencyEdit* field = Field();
  if (offset < 0 || offset >= characterCount()) return {};
  const int middle = field->height() / 2;
  int centre = -1;
  // Scans from the left for the first x whose nearest caret position lies past the character. For
  // offset 2 that is where the answer turns from 2 to 3, the middle of the character; with a width
  // of 8 and a centre of 40, the rectangle starts at 36.
  for (int x = 0; x < field->width() && centre < 0; ++x)
    if (field->cursorPositionAt(QPoint(x, middle)) > offset) centre = x;
  // The scan found no such point within the field's width, so there is no rectangle to give.
  if (centre < 0) return {};
  const QFontMetrics metrics(field->font());
  const int width = metrics.horizontalAdvance(field->text().at(offset));
  const QRect local(centre - width / 2, (field->height() - metrics.height()) / 2, width,
                    metrics.height());
  return QRect(field->mapToGlobal(local.topLeft()), local.size());
}

int ReadOnlyFieldAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Field()->mapFromGlobal(point);
  if (!Field()->rect().contains(local)) return -1;
  // the caret position nearest to the point stands on one edge of the character under it
  const int nearest = Field()->cursorPositionAt(local);
  // Nearest 3 may mean the right half of character 2 or the left half of character 3, so both are
  // tried. At the ends of the text one candidate is out of range, and its empty rectangle contains
  // no point.
  for (const int offset : {nearest - 1, nearest})
    if (characterRect(offset).contains(point)) return offset;
  return -1;
}

void ReadOnlyFieldAccessible::scrollToSubstring(int startIndex, int) {
  // The line edit scrolls to keep its caret visible, so moving the caret brings the start into
  // view.
  Field()->setCursorPosition(startIndex);
}

QString ReadOnlyFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}
