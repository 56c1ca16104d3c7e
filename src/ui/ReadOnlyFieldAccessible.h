#pragma once

#include <QAccessibleWidget>

class TCurrencyEdit;

// What assistive tools see of a computed field: a read-only editable-text control with its
// caption as name, its figure as value and its text to read, select and measure, but no way to
// write: an assistive tool's write into a result fails as the tool expects instead of being
// reported as done and kept from the field. The line edit's own interface offers writing to
// every line edit, read-only or not.
class ReadOnlyFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyFieldAccessible(TCurrencyEdit* field);

  // Makes every computed field's interface one of these; the inputs keep the line edit's own.
  static void Install();

  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TCurrencyEdit* Field() const;
};
