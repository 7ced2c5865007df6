// How refusals write numbers and lists of choices.
#include "MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using nori::MessageText;

TEST(MessageText, NumbersAsAStreamWritesThem)
{
  EXPECT_EQ(MessageText::Number(2.45), "2.45");
  EXPECT_EQ(MessageText::Number(90), "90");
  EXPECT_EQ(MessageText::Number(-0.5), "-0.5");
  EXPECT_EQ(MessageText::Number(1234567), "1.23457e+06");
}

TEST(MessageText, ListsStopAtTheMostAndSayHowManyThereAre)
{
  EXPECT_EQ(MessageText::List({}), "none");
  EXPECT_EQ(MessageText::List({ "Freq" }), "Freq");
  EXPECT_EQ(MessageText::List({ "Freq", "Theta", "Phi" }), "Freq, Theta, Phi");
  EXPECT_EQ(MessageText::List({ "a", "b", "c" }, 2), "a, b, ... (3 in all)");
  EXPECT_EQ(MessageText::NumberList({}), "none");
  EXPECT_EQ(MessageText::NumberList({ 0, 5, 10 }), "0, 5, 10");
  EXPECT_EQ(MessageText::NumberList({ 0.5, 1, 1.5, 2 }, 3), "0.5, 1, 1.5, ... (4 in all)");
}

} // namespace
