#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace field {

// Undo for a field whose text may be megabytes long: each step keeps only the bytes it replaced.
//   Edit deleted = Difference("12,345", "12,45", 3);   // {at 3, removed "3", inserted ""}
//   EditHistory history;
//   history.Record(deleted);
//   std::string text = "12,45";
//   history.Undo(text);   // text == "12,345"
//   history.Redo(text);   // text == "12,45"

// One change of a field's text, kept as the bytes it replaced rather than a copy of the text, so
// that an edit of one digit costs what it changed, not what the field holds.
struct Edit {
  std::size_t at = 0;            // byte offset of the change
  std::string removed;           // what stood there before
  std::string inserted;          // what stands there after
  std::size_t anchorBefore = 0;  // the selection before, which undoing restores
  std::size_t caretBefore = 0;
  std::size_t caretAfter = 0;
  bool editingBefore = false;  // whether the text was already an unconfirmed edit before it

  std::size_t Cost() const { return sizeof(Edit) + removed.size() + inserted.size(); }
};

// The edit between two texts: the bytes between their common beginning and common end. The
// common beginning is taken no further than `changeFrom`, where the editor says the change began.
Edit Difference(std::string_view before, std::string_view after, std::size_t changeFrom);

// Undo and redo stacks of edits within a budget of bytes: the oldest edits are forgotten first,
// but the newest kKeptSteps are always kept, however large.
class EditHistory {
 public:
  static constexpr std::size_t kDefaultBudget = 4 << 20;
  static constexpr std::size_t kKeptSteps = 8;

  explicit EditHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  void Record(Edit edit);  // a new edit: what could be redone is gone
  void Clear();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // Applies the newest edit backwards (or the last undone one forwards) to `text` and returns it;
  // the edit moves to the other stack.
  const Edit& Undo(std::string& text);
  const Edit& Redo(std::string& text);

  std::size_t Cost() const { return cost_; }

 private:
  void Trim();

  std::size_t budget_;
  std::size_t cost_ = 0;
  std::deque<Edit> undo_;
  std::deque<Edit> redo_;
};

}  // namespace field
