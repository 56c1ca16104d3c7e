#pragma once

// The rules of one numeric input field, apart from any toolkit: its text, caret and selection,
// its stored amount, typing with its filter, any other replacement of text, regrouping, undo and
// redo, confirming, abandoning, and a change of number symbols. A front-end forwards every event
// that could change the text to one operation here, shows Text() and the selection afterwards,
// and acts on the Outcome. Text is UTF-8; every position is a byte offset into it.
//   FieldModel field("#,##0;-#,##0;0", {",", ".", 2});  // Text() == "0"
//   field.FocusIn(true);     // the "0" selected, so that typing replaces it
//   field.Type("1234");      // .changed; Text() == "1,234", the caret after the 4
//   field.Type("x");         // .beep; nothing changes
//   field.Undo();            // Text() == "0": the one typing was one step
//   field.Redo();            // Text() == "1,234"
//   field.Confirm();         // Value() == 1234, stored; IsEditing() == false

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "amount/Amount.h"
#include "field/EditHistory.h"

namespace field {

// What the front-end must do after an operation, besides showing the text and selection again.
struct Outcome {
  bool changed = false;  // the shown text changed: fire the field's change event once
  bool beep = false;     // a typed character was refused
  bool invalid = false;  // confirming failed: report the invalid input, the whole text selected
  bool operator==(const Outcome&) const = default;
};

class FieldModel {
 public:
  // The longest text an edit may leave in a field, in characters as the toolkits count them
  // (UTF-16 units: a character beyond the Basic Multilingual Plane counts two). An amount that
  // the rules can read is at most a few hundred characters long, but digits beyond those a
  // double holds are still read, so a generous 65,536 leaves every amount anyone could mean;
  // a paste that long is a mistake, and beyond it laying out random text of many scripts takes
  // the toolkit longer than a keystroke may. An edit beyond it is refused whole, with a beep.
  static constexpr std::size_t kMaxCharacters = 65'536;

  FieldModel(std::string displayFormat, amount::NumberSymbols symbols, bool readOnly = false);

  const std::string& Text() const { return text_; }
  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelectionStart() const { return std::min(caret_, anchor_); }
  std::size_t SelectionEnd() const { return std::max(caret_, anchor_); }
  const amount::NumberSymbols& Symbols() const { return symbols_; }

  // The amount the field reads: the text as typed while it is an unconfirmed edit, else the
  // stored amount, 0 for a field without one.
  double Value() const;
  bool HasValue() const { return hasValue_; }
  bool IsEditing() const { return editing_; }
  bool IsReadOnly() const { return readOnly_; }
  bool CanUndo() const { return !readOnly_ && history_.CanUndo(); }
  bool CanRedo() const { return !readOnly_ && history_.CanRedo(); }
  std::size_t HistoryCost() const { return history_.Cost(); }

  // The program stores an amount and shows it by the display format; the caret goes to the end.
  Outcome SetValue(double amount);
  // New number symbols: the stored amount is shown with them; a text being edited keeps the
  // amount it means, re-expressed with the new characters and regrouped.
  Outcome ChangeSymbols(const amount::NumberSymbols& symbols);

  // The caret moved or the selection changed; positions beyond the text are clamped.
  void Select(std::size_t anchor, std::size_t caret);
  void SelectAll() { Select(0, text_.size()); }

  // The field got the focus: unless an edit is still under way, the amount to return to on
  // Escape is the one stored now. Arriving by keyboard selects the whole text.
  void FocusIn(bool selectAll);

  // Characters typed over the selection (a key, an input method's commit): each goes through
  // the typing filter; the first refused one and all after it are dropped with a beep.
  Outcome Type(std::string_view characters) {
    return TypeOver(SelectionStart(), SelectionEnd(), characters);
  }
  // The same over [start, end), as an input method replacing characters next to the caret; if
  // nothing is taken, the selection stays as it was.
  Outcome TypeOver(std::size_t start, std::size_t end, std::string_view characters);
  // Any other replacement of [start, end) by `text`, taken whatever it holds, up to
  // kMaxCharacters: paste, drop, cut, deletion, an accessibility edit. A deletion that starts at
  // the caret is a forward deletion, after which the caret passes the grouping characters at its
  // place.
  Outcome Replace(std::size_t start, std::size_t end, std::string_view text);
  Outcome DeleteBackward();  // Backspace: the selection, or the character before the caret
  Outcome DeleteForward();   // Delete: the selection, or the character after the caret

  Outcome Undo();
  Outcome Redo();

  // Enter or leaving the field: an edited number becomes the stored amount, an emptied text
  // leaves the field without one, and anything else is refused with the whole text selected.
  Outcome Confirm();
  // Escape: back to the amount the field had when it got the focus or was last confirmed.
  Outcome Abandon();

 private:
  std::string Formatted() const;
  Outcome ShowStored();
  Outcome ApplyEdit(std::string edited, std::size_t caret, amount::CaretSide side);

  std::string format_;
  amount::NumberSymbols symbols_;
  bool readOnly_;
  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  double value_ = 0;
  bool hasValue_ = true;
  double savedValue_ = 0;  // what Escape returns to
  bool savedHasValue_ = true;
  bool editing_ = false;  // the text was changed by the user and not yet confirmed
  EditHistory history_;
};

}  // namespace field
