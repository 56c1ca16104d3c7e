/*
 * Checks that an edit is kept as the one stretch in which two texts differ, and that a history of
 * such edits can take a text back and forward. The tests hold the text themselves, and Undo and
 * Redo rewrite the string they are given. That string must therefore match the history's current
 * state at each call.
 */
#include "field/EditHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using field::Difference;
using field::Edit;
using field::EditHistory;

TEST(EditDifference, IsTheChangedMiddle) {
  // Only the leading "1" is common and the last characters differ, so the edit starts at 1
  // although the key went in at 5.
  const Edit typed = Difference("1,234", "12,345", 5);
  EXPECT_EQ(typed.at, 1u);
  EXPECT_EQ(typed.removed, ",234");
  EXPECT_EQ(typed.inserted, "2,345");
  // Which of two equal digits went is told by where the editor says the change began.
  const Edit deleted = Difference("100", "10", 1);
  EXPECT_EQ(deleted.at, 1u);
  EXPECT_EQ(deleted.removed, "0");
  EXPECT_EQ(deleted.inserted, "");
}

TEST(EditHistoryStacks, UndoAndRedoRestoreTheTexts) {
  EditHistory history;
  std::string text = "12,345";
  history.Record(Difference("1,234", text, 5));
  history.Record(Difference(text, "12,3456", 6));
  text = "12,3456";
  history.Undo(text);
  EXPECT_EQ(text, "12,345");
  history.Undo(text);
  EXPECT_EQ(text, "1,234");
  EXPECT_FALSE(history.CanUndo());
  history.Redo(text);
  EXPECT_EQ(text, "12,345");
  EXPECT_TRUE(history.CanRedo());
  // The edit to "12,3456" is still waiting to be redone here; recording another change has to drop
  // it.
  history.Record(Difference(text, "2,345", 0));
  EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, HeaderExample) {
  const Edit deleted = Difference("12,345", "12,45", 3);
  EXPECT_EQ(deleted.at, 3u);
  EXPECT_EQ(deleted.removed, "3");
  EXPECT_EQ(deleted.inserted, "");
  EditHistory history;
  history.Record(deleted);
  std::string text = "12,45";
  history.Undo(text);
  EXPECT_EQ(text, "12,345");
  history.Redo(text);
  EXPECT_EQ(text, "12,45");
}

TEST(EditHistoryStacks, ForgetsTheOldestEditsBeyondTheBudgetButKeepsTheNewest) {
  EditHistory history(10'000);
  std::string text;
  for (int i = 0; i < 100; ++i) {
    history.Record(Difference(text, text + std::string(100, 'x'), text.size()));
    text += std::string(100, 'x');
  }
  EXPECT_LE(history.Cost(), 10'000u);
  int steps = 0;
  while (history.CanUndo()) {
    history.Undo(text);
    ++steps;
  }
  EXPECT_GT(steps, 10);
  EXPECT_LT(steps, 100);
  // Each undo takes off 100 characters, so what stays was typed by forgotten edits: 60 steps would
  // leave 4,000.
  EXPECT_EQ(text.size(), 100u * (100 - steps));
}

// However large the edits, the last few steps can always be undone one by one.
TEST(EditHistoryStacks, KeepsTheLastStepsWhateverTheirSize) {
  // Each step below inserts five times this budget.
  EditHistory history(1000);
  std::string text;
  for (int i = 0; i < 20; ++i) {
    history.Record(Difference(text, text + std::string(5000, 'y'), text.size()));
    text += std::string(5000, 'y');
  }
  for (std::size_t i = 0; i < EditHistory::kKeptSteps; ++i) {
    ASSERT_TRUE(history.CanUndo()) << i;
    history.Undo(text);
  }
  EXPECT_EQ(text.size(), 5000u * (20 - EditHistory::kKeptSteps));
  EXPECT_FALSE(history.CanUndo());
}

}  // namespace
