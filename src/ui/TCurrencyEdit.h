#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "field/FieldModel.h"
#include "form/CalculatorForm.h"

// One field of the calculator form, holding one double and showing it, right-aligned, by its
// display format. Its rules live in the form: every way the line edit's text could change (keys
// with any modifier, input methods, paste, drop, cut, the context menu, accessibility, undo and
// redo) and every change of focus is forwarded to form.Edit for the field's figure, and the widget
// shows what the form's model holds and the error box its reaction carries. PropertiesChange fires
// once for every change of the shown text, after the digits are regrouped.
class TCurrencyEdit : public QLineEdit {
  Q_OBJECT

 public:
  TCurrencyEdit(form::CalculatorForm& form, tax::Figure figure, QWidget* parent = nullptr);
  ~TCurrencyEdit() override;

  tax::Figure Figure() const { return figure_; }
  const field::FieldModel& Model() const { return form_.Field(figure_); }
  // The text as typed while it is edited and unconfirmed, else the stored amount; 0 for a field
  // without an amount.
  double Value() const { return Model().Value(); }
  // Stores the amount unchanged and shows it; fires PropertiesChange if the text changes.
  void SetValue(double amount);
  bool HasValue() const { return Model().HasValue(); }
  bool IsEditing() const { return Model().IsEditing(); }

  // Shows the text and selection the form holds now, after the form changed the field itself:
  // Refresh for a recalculated result fires PropertiesChange if the shown text changes; Show,
  // for the same amounts in new number symbols, fires nothing and says whether the text changed.
  void Refresh();
  bool Show();

  void Undo();
  void Redo();
  // The clipboard's text over the selection, straight into the model as one replacement: the
  // line edit's own paste records one undo step per character and copies the whole clipboard
  // for each, quadratic in a long paste that the model refuses anyway.
  void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

  // The context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, all through the
  // model, then the window's own items, in the order given.
  QMenu* CreateContextMenu();
  void AddMenuItem(const QString& text, const char* name, const QKeySequence& shortcut,
                   std::function<void()> triggered);

  // Where the field's tooltip comes from: asked only when the tooltip is about to show.
  void SetToolTipSource(std::function<QString()> source) { toolTipSource_ = std::move(source); }

  // Who shows a reaction's error box: at once for the user's own keys in this field, or later,
  // once the event that caused it has returned (an assistive tool's edit, leaving the field).
  enum class When { kNow, kLater };
  using Reporter = std::function<void(const form::Reaction& reaction, When when)>;
  void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

 signals:
  void PropertiesChange(QObject* sender);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  template <class Operation>
  void Edit(Operation operation, When when = When::kNow) {
    Apply(form_.Edit(figure_, operation), when);
  }
  void Apply(const form::Reaction& reaction, When when = When::kNow);
  void SyncSelection();
  void OnTextChanged(const QString& text);
  void EmitChanged();

  form::CalculatorForm& form_;
  const tax::Figure figure_;
  bool showing_ = false;     // the widget is being set to the model's text and selection
  int composeKeysLeft_ = 0;  // keys of a compose sequence the toolkit did not compose
  Reporter reporter_;
  std::function<QString()> toolTipSource_;
  struct MenuItem {
    QString text;
    const char* name;
    QKeySequence shortcut;
    std::function<void()> triggered;
  };
  std::vector<MenuItem> menuItems_;
};
