/*
 * Checks that ScriptedDialogs hands out queued answers in queue order, one per box, and records
 * every call with its arguments. A box with nothing queued, a queued answer of another kind, or an
 * answer that is not a button of the box's style throws UnexpectedDialog. Each such throw is also
 * kept in unexpected().
 */
#include "platform/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEverything) {
  ScriptedDialogs d;
  // answerInput(std::nullopt) queues a cancel, while answerInput("") queues an accepted empty
  // text.
  d.answerMsgBox(DialogAnswer::No).answerInput(std::nullopt).answerInput("").answerOpenFile("/x/a.dat");
  EXPECT_EQ(d.MsgBox("Save first?", 292, "QVT"), DialogAnswer::No);
  EXPECT_EQ(d.InputBox("Code?", "Unlock", "123"), std::nullopt);  // cancelled
  EXPECT_EQ(d.InputBox("Code?", "Unlock"), "");                    // answered empty
  EXPECT_EQ(d.OpenFile({"Open", "DAT Files (*.dat)|*.dat", "", "", "dat"}), "/x/a.dat");
  d.Beep();
  d.ShowTextFile("/p/error.log", "error.log");
  // Four answers were queued and four used: Beep and ShowTextFile take none.
  EXPECT_EQ(d.unusedAnswers(), 0u);

  const auto& calls = d.calls();
  // All six calls are recorded, including Beep and the text-file view.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, ScriptedDialogs::Kind::MsgBox);
  EXPECT_EQ(calls[0].text, "Save first?");
  EXPECT_EQ(calls[0].style, 292);
  EXPECT_EQ(calls[0].title, "QVT");
  EXPECT_EQ(calls[1].defaultText, "123");
  EXPECT_EQ(calls[3].file.filter, "DAT Files (*.dat)|*.dat");
  EXPECT_EQ(calls[4].kind, ScriptedDialogs::Kind::Beep);
  EXPECT_EQ(calls[5].text, "/p/error.log");
  EXPECT_TRUE(d.unexpected().empty());
}

TEST(ScriptedDialogs, UnplannedBoxesFailLoudly) {
  ScriptedDialogs d;
  EXPECT_THROW(d.MsgBox("Surprise", 0, "T"), UnexpectedDialog);  // nothing queued
  d.answerInput("x");
  EXPECT_THROW(d.MsgBox("Wrong kind", 0, "T"), UnexpectedDialog);  // an input box was expected
  // The throw at the wrong-kind box left "x" queued for this input box.
  EXPECT_EQ(d.InputBox("p", "t"), "x");
  d.answerMsgBox(DialogAnswer::Yes);
  EXPECT_THROW(d.MsgBox("OK only", 48, "T"), UnexpectedDialog);  // Yes is not a button of style 48
  d.answerMsgBox(DialogAnswer::Cancel);
  // The rejected Yes was used up by its throw, so Cancel is next.
  EXPECT_EQ(d.MsgBox("Yes/No/Cancel", 547, "T"), DialogAnswer::Cancel);
  EXPECT_EQ(d.unexpected().size(), 3u);  // kept even when the code under test catches
  // messageBoxes counts all four MsgBox calls, including the three that threw.
  EXPECT_EQ(d.messageBoxes().size(), 4u);
}

}  // namespace
}  // namespace qvt
