/*
 * Keeps a number field's text, selection and confirmed amount in step. While `editing_` is set the
 * text is what counts; otherwise the stored amount does, and the text is its formatted form.
 * Typing, pasting and deleting all end in ApplyEdit, which regroups the digits and records one
 * undo step. Confirm, Abandon and SetValue end the edit, clear the history and show the stored
 * amount again. Positions are byte offsets into UTF-8 text.
 */
#include "field/FieldModel.h"

#include <utility>

#include "amount/Utf8.h"

namespace field {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool TooLong(std::string_view text) {
  // no character takes fewer bytes of UTF-8 than units of UTF-16: most texts need no counting
  return text.size() > FieldModel::kMaxCharacters &&
         amount::utf8::Utf16Length(text) > FieldModel::kMaxCharacters;
}

// The text with one locale's grouping and decimal characters replaced by another's, and where
// the caret lands in it.
amount::EditedText Reexpress(std::string_view text, std::size_t caret,
                             const amount::NumberSymbols& from, const amount::NumberSymbols& to) {
  amount::EditedText result;
  result.text.reserve(text.size());
  result.caret = 0;
  // One pass over the source, so that locales which swap "," and "." do not have a character
  // replaced twice. The caret follows the output's length: "1,234.5" with the caret at 5 gives 6
  // when the new grouping character takes two bytes.
  for (std::size_t i = 0; i < text.size();) {
    if (i == caret) result.caret = result.text.size();
    // An empty grouping must be skipped: it would match everywhere and never advance `i`.
    if (!from.grouping.empty() && text.substr(i, from.grouping.size()) == from.grouping) {
      result.text += to.grouping;
      i += from.grouping.size();
    } else if (text.substr(i, from.decimal.size()) == from.decimal) {
      result.text += to.decimal;
      i += from.decimal.size();
    } else {
      result.text += text[i++];
    }
  }
  // The loop ends before reaching the end of the text, so a caret there is placed here.
  if (caret >= text.size()) result.caret = result.text.size();
  return result;
}

}  // namespace

FieldModel::FieldModel(std::string displayFormat, amount::NumberSymbols symbols, bool readOnly)
    : format_(std::move(displayFormat)), symbols_(std::move(symbols)), readOnly_(readOnly) {
  text_ = Formatted();
}

double FieldModel::Value() const {
  // An unconfirmed text already counts as the amount, before Confirm stores it.
  if (editing_) return amount::ReadAmount(text_, symbols_);
  return hasValue_ ? value_ : 0;
}

std::string FieldModel::Formatted() const {
  return hasValue_ ? amount::FormatAmount(value_, format_, symbols_) : std::string();
}

Outcome FieldModel::ShowStored() {
  std::string formatted = Formatted();
  // Compares texts, not amounts: a new amount that formats alike reports no change and leaves the
  // caret where it was.
  if (formatted == text_) return {};
  text_ = std::move(formatted);
  caret_ = anchor_ = text_.size();
  return {.changed = true};
}

Outcome FieldModel::SetValue(double amount) {
  value_ = amount;
  hasValue_ = true;
  editing_ = false;
  // The recorded offsets belong to the text about to be replaced.
  history_.Clear();
  return ShowStored();
}

Outcome FieldModel::ChangeSymbols(const amount::NumberSymbols& symbols) {
  // The new symbols are in place before ShowStored formats with them; the old ones are still
  // needed to read the typed text.
  const amount::NumberSymbols old = std::exchange(symbols_, symbols);
  if (!editing_) {
    ShowStored();  // the same amount in other characters: no change of the amount to report
    return {};
  }
  if (!amount::IsNumber(text_, old)) return {};  // reads 0 with any symbols; left as typed
  const amount::EditedText same = Reexpress(text_, caret_, old, symbols_);
  amount::EditedText regrouped = amount::Regroup(same.text, same.caret, symbols_);
  text_ = std::move(regrouped.text);
  caret_ = anchor_ = regrouped.caret;
  history_.Clear();  // its texts are written with the old characters
  return {};
}

void FieldModel::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
}

void FieldModel::FocusIn(bool selectAll) {
  if (editing_) return;  // back after a refused confirmation, or from another window
  // What Abandon goes back to. Taking it again in the middle of an edit is prevented by the return
  // above.
  savedValue_ = value_;
  savedHasValue_ = hasValue_;
  if (selectAll) SelectAll();
}

Outcome FieldModel::ApplyEdit(std::string edited, std::size_t caret, amount::CaretSide side) {
  // Only a growing text is refused, so one already over the limit can still be shortened. The
  // check is repeated after regrouping, which may add characters.
  if (edited.size() > text_.size() && TooLong(edited)) return {.beep = true};
  amount::EditedText regrouped = amount::Regroup(edited, caret, symbols_, side);
  if (regrouped.text.size() > text_.size() && TooLong(regrouped.text)) return {.beep = true};
  if (regrouped.text == text_) {  // e.g. a grouping character deleted and put back
    caret_ = anchor_ = regrouped.caret;
    return {};
  }
  // Uses the selection from before the edit, so it must run before the caret moves. The smaller
  // offset matters for a backspace: "111" with the caret at 2 becomes "11" with the caret at 1,
  // and the removed digit is recorded at 1, not 2.
  Edit edit = Difference(text_, regrouped.text, std::min(SelectionStart(), regrouped.caret));
  edit.anchorBefore = anchor_;
  edit.caretBefore = caret_;
  edit.caretAfter = regrouped.caret;
  // Lets undoing the first edit return the field to its confirmed state, not just to its old text.
  edit.editingBefore = editing_;
  history_.Record(std::move(edit));
  text_ = std::move(regrouped.text);
  caret_ = anchor_ = regrouped.caret;
  editing_ = true;
  return {.changed = true};
}

Outcome FieldModel::TypeOver(std::size_t start, std::size_t end, std::string_view characters) {
  if (readOnly_) return {};
  end = std::min(end, text_.size());
  start = std::min(start, end);
  // Characters are tried on a copy and applied together, so a whole run is one undo step. A
  // refused character stops the run but keeps those before it, so the outcome may report both a
  // change and a beep.
  std::string edited = text_;
  Outcome outcome;
  bool typed = false;
  for (std::size_t i = 0; i < characters.size();) {
    const std::size_t length =
        std::min(amount::utf8::CharLength(characters[i]), characters.size() - i);
    const std::optional<std::string> inserted =
        amount::TypedCharacter(edited, start, end, characters.substr(i, length), symbols_);
    i += length;
    if (!inserted) {
      outcome.beep = true;
      break;
    }
    edited.replace(start, end - start, *inserted);
    // The first character replaces the range and later ones go in after it: "45" typed over the 2
    // of "123" gives "143", then "1453".
    start = end = start + inserted->size();
    typed = true;
  }
  if (!typed) return outcome;
  const Outcome applied = ApplyEdit(std::move(edited), start, amount::CaretSide::BeforeGrouping);
  outcome.changed = applied.changed;
  outcome.beep = outcome.beep || applied.beep;
  return outcome;
}

Outcome FieldModel::Replace(std::size_t start, std::size_t end, std::string_view text) {
  if (readOnly_) return {};
  end = std::min(end, text_.size());
  start = std::min(start, end);
  // A deletion starting at a bare caret is a forward one. Its caret goes past a grouping character
  // that regrouping puts back; left in front of it, the next press would delete the same character
  // again.
  const bool forwardDeletion = text.empty() && end > start && caret_ == anchor_ && caret_ == start;
  std::string edited = text_;
  edited.replace(start, end - start, text);
  return ApplyEdit(
      std::move(edited), start + text.size(),
      forwardDeletion ? amount::CaretSide::AfterGrouping : amount::CaretSide::BeforeGrouping);
}

Outcome FieldModel::DeleteBackward() {
  if (caret_ != anchor_) return Replace(SelectionStart(), SelectionEnd(), {});
  if (caret_ == 0) return {};
  // Steps back over continuation bytes, so that a grouping character of several bytes is removed
  // whole.
  std::size_t previous = caret_ - 1;
  while (previous > 0 && IsContinuationByte(text_[previous])) --previous;
  return Replace(previous, caret_, {});
}

Outcome FieldModel::DeleteForward() {
  if (caret_ != anchor_) return Replace(SelectionStart(), SelectionEnd(), {});
  if (caret_ == text_.size()) return {};
  std::size_t next = caret_ + 1;
  while (next < text_.size() && IsContinuationByte(text_[next])) ++next;
  return Replace(caret_, next, {});
}

Outcome FieldModel::Undo() {
  if (!CanUndo()) return {};
  const Edit& edit = history_.Undo(text_);
  anchor_ = edit.anchorBefore;
  caret_ = edit.caretBefore;
  // Decides whether Value reads the text or the stored amount after the undo.
  editing_ = edit.editingBefore;
  return {.changed = true};
}

Outcome FieldModel::Redo() {
  if (!CanRedo()) return {};
  const Edit& edit = history_.Redo(text_);
  caret_ = anchor_ = edit.caretAfter;
  // Recorded edits come from ApplyEdit, whose result is always unconfirmed.
  editing_ = true;
  return {.changed = true};
}

Outcome FieldModel::Confirm() {
  if (readOnly_ || !editing_) return {};
  if (text_.empty()) {
    // `value_` keeps its old number, but Value gives 0 and the field shows nothing while there is
    // no value.
    hasValue_ = false;
  } else if (amount::IsNumber(text_, symbols_)) {
    value_ = amount::ReadAmount(text_, symbols_);
    hasValue_ = true;
  } else {
    // The field stays in editing with its history intact, so the refused text can be typed over or
    // undone.
    SelectAll();
    return {.invalid = true};
  }
  editing_ = false;
  history_.Clear();
  // Confirming without leaving the field moves the point that a later Abandon returns to.
  savedValue_ = value_;
  savedHasValue_ = hasValue_;
  return ShowStored();
}

Outcome FieldModel::Abandon() {
  if (!editing_) return {};
  value_ = savedValue_;
  hasValue_ = savedHasValue_;
  // Cleared before ShowStored, so the typed text is replaced and Value reads the restored amount.
  editing_ = false;
  history_.Clear();
  return ShowStored();
}

}  // namespace field
