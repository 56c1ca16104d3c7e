#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <functional>
#include <stdexcept>

#include "amount/Amount.h"
#include "field/FieldModel.h"

// A numeric field holding one double and showing it, right-aligned, by its display format. Its
// rules live in a field::FieldModel: every way the line edit's text could change (keys with any
// modifier, input methods, paste, drop, cut, the context menu, accessibility, undo and redo) is
// forwarded to the model, and the widget shows what the model holds. PropertiesChange fires once
// for every change of the shown text, after the digits are regrouped.
class TCurrencyEdit : public QLineEdit {
  Q_OBJECT

 public:
  TCurrencyEdit(const QString& displayFormat, const amount::NumberSymbols& symbols,
                QWidget* parent = nullptr);
  ~TCurrencyEdit() override;

  // The text as typed while it is edited and unconfirmed, else the stored amount; 0 for a field
  // without an amount.
  double Value() const { return model_.Value(); }
  // Stores the amount unchanged and shows it; fires PropertiesChange if the text changes.
  void SetValue(double amount);
  bool HasValue() const { return model_.HasValue(); }
  bool IsEditing() const { return model_.IsEditing(); }
  const field::FieldModel& Model() const { return model_; }

  // Shows the field with new number symbols; a text being typed keeps the amount it means.
  void ChangeSymbols(const amount::NumberSymbols& symbols);

  void Undo();
  void Redo();

  // The context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, all through the
  // model, then the window's own item if it gave one.
  QMenu* CreateContextMenu();
  void SetMenuItem(const QString& text, const char* name, std::function<void()> triggered);

  // Where the field's tooltip comes from: asked only when the tooltip is about to show.
  void SetToolTipSource(std::function<QString()> source) { toolTipSource_ = std::move(source); }

 signals:
  void PropertiesChange(QObject* sender);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Apply(field::Outcome outcome);
  void Show();
  void SyncSelection();
  void OnTextChanged(const QString& text);
  void EmitChanged();
  void ConfirmAndReport();
  void ReportInvalidInput();

  field::FieldModel model_;
  bool showing_ = false;        // the widget is being set to the model's text and selection
  bool reportPending_ = false;  // a refused confirmation waits to be reported
  std::function<QString()> toolTipSource_;
  QString menuItemText_;
  const char* menuItemName_ = nullptr;
  std::function<void()> menuItemTriggered_;
};
