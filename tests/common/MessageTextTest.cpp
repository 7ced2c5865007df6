// How messages write numbers and lists of choices, and what a one-line message may quote from a
// file: printable text and valid UTF-8 as they are, every other byte escaped, so a file's bytes
// can neither break the line nor reach the terminal.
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

namespace
{

struct EscapeCase
{
  const char* Name;
  std::string Bytes;
  std::string Escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
  *os << c.Name;
}

class MessageTextEscaped : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(MessageTextEscaped, KeepsTextAndEscapesEveryOtherByte)
{
  const EscapeCase& c = GetParam();
  EXPECT_EQ(nori::MessageText::Escaped(c.Bytes), c.Escaped);
  EXPECT_EQ(nori::MessageText::Escaped(c.Bytes.data(), c.Bytes.size()), c.Escaped);
  // Escaped text is printable text, so escaping it again changes nothing.
  EXPECT_EQ(nori::MessageText::Escaped(c.Escaped), c.Escaped);
}

INSTANTIATE_TEST_SUITE_P(Bytes, MessageTextEscaped,
  ::testing::Values(EscapeCase{ "Ascii", "array 'E' of 3", "array 'E' of 3" },
    EscapeCase{ "LineEndsAndTab", "a\nb\r\tc", "a\\nb\\r\\tc" },
    EscapeCase{ "Nul", std::string("x\0y", 3), "x\\x00y" },
    EscapeCase{ "ControlAndDelete", "\x01\x1F\x7F", "\\x01\\x1F\\x7F" },
    // U+00E9, U+20AC and U+1F4A1 in UTF-8 are two, three and four bytes.
    EscapeCase{ "Utf8Kept", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA1",
      "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA1" },
    EscapeCase{ "LoneContinuation", "a\x80z", "a\\x80z" },
    EscapeCase{ "LeadWithoutContinuation", "\xC3(", "\\xC3(" },
    // C0 AF would be '/' in two bytes: overlong forms are not UTF-8.
    EscapeCase{ "Overlong", "\xC0\xAF", "\\xC0\\xAF" },
    EscapeCase{ "OverlongThreeBytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF" },
    // ED A0 80 encodes U+D800, a surrogate.
    EscapeCase{ "Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80" },
    // F4 90 80 80 would be U+110000, past the last code point.
    EscapeCase{ "AboveLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },
    EscapeCase{ "CutAtTheEnd", "ok\xE2\x82", "ok\\xE2\\x82" },
    EscapeCase{ "Latin1Byte", "caf\xE9", "caf\\xE9" }),
  [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.Name); });

struct LengthCase
{
  const char* Name;
  std::string Bytes;
  std::size_t Length;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
  *os << c.Name;
}

class MessageTextUTF8Length : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(MessageTextUTF8Length, MeasuresTheFirstCharacter)
{
  const LengthCase& c = GetParam();
  EXPECT_EQ(nori::MessageText::UTF8Length(c.Bytes.data(), c.Bytes.size()), c.Length);
}

INSTANTIATE_TEST_SUITE_P(Characters, MessageTextUTF8Length,
  ::testing::Values(LengthCase{ "Ascii", "ab", 1 }, LengthCase{ "Nul", std::string(1, '\0'), 1 },
    LengthCase{ "TwoBytes", "\xC3\xA9x", 2 }, LengthCase{ "ThreeBytes", "\xE2\x82\xAC", 3 },
    LengthCase{ "FourBytes", "\xF0\x9F\x92\xA1", 4 }, LengthCase{ "Continuation", "\x80", 0 },
    LengthCase{ "Cut", "\xF0\x9F\x92", 0 }, LengthCase{ "Empty", "", 0 }),
  [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.Name); });

TEST(MessageTextOneLine, FoldsWhiteSpaceAndEscapesTheRest)
{
  EXPECT_EQ(nori::MessageText::OneLine("\n  Error parsing\n\tinput file.\n\n"),
    "Error parsing input file.");
  EXPECT_EQ(nori::MessageText::OneLine("tag <a\x01"
                                       "b>"),
    "tag <a\\x01b>");
  EXPECT_EQ(nori::MessageText::OneLine(" \n\t "), "");
}

} // namespace
