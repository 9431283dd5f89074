// text_test.cpp - CountedString's cuts and the text operations.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "text.h"

namespace {

// A CountedString<N> keeps at most N characters. Conversion, construction from a NUL-ended string
// and Append all keep the leading characters, drop the rest and leave length at N. For example, 28
// 'y' plus "abcdef" in a CountedString<30> leaves room for two more, so "ab" stays and "cdef" is
// lost.
TEST(CountedString, StoringKeepsTheFirstCharactersThatFit)
{
    const std::string forty(40, 'x');
    // The letters cycle rather than repeat one character, so a cut that kept the wrong end of the
    // text would compare unequal.
    std::string numbered;
    for (int i = 0; i < 40; ++i)
        numbered += static_cast<char>('A' + i % 26);

    CountedString<30> narrow = FromStd(numbered);
    EXPECT_EQ(narrow.length, 30);
    EXPECT_EQ(std::string(narrow.chars, narrow.length), numbered.substr(0, 30));

    // The 40-character C string passes through the constructor, which stops at the capacity of 30.
    CountedString<30> fromLiteral(forty.c_str());
    EXPECT_EQ(fromLiteral.length, 30);

    // Stored back into a wider text, nothing of the cut returns.
    Text widened = narrow;
    EXPECT_EQ(ToStd(widened), numbered.substr(0, 30));

    // A capacity of 1 keeps only the first character of "abc".
    CountedString<1> single = Text("abc");
    EXPECT_EQ(std::string(single.chars, single.length), "a");

    // Only two places are free after the 28 'y', so Append takes just "ab" of its six characters.
    CountedString<30> appended = Text(std::string(28, 'y').c_str());
    appended.Append("abcdef", 6);
    EXPECT_EQ(std::string(appended.chars, appended.length), std::string(28, 'y') + "ab");
}

// Builds count characters that cycle through the 26 codes starting at first. For example,
// Letters(28, 'a') is "a" to "z" followed by "ab". Texts started at 'a' and at 'A' differ, so the
// point where two of them join or get cut can be seen.
std::string Letters(std::size_t count, char first)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<char>(first + static_cast<char>(i % 26));
    return text;
}

// ConcatText returns at most 255 characters: all of the first text, then as much of the second as
// fits. Traced through the cases, 200 + 100 leaves room for 55 of the second text. A first text of
// 255 drops the second whole, and an empty first text takes the second whole.
TEST(ConcatText, KeepsAllOfTheFirstAndWhatFitsOfTheSecond)
{
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        std::string expected;
    };
    const std::string a200 = Letters(200, 'a');
    const std::string b100 = Letters(100, 'A');
    const std::string full = Letters(255, 'a');
    const Case cases[] = {
        {"200 and 100 give 255", a200, b100, a200 + b100.substr(0, 55)},
        {"both fit", "abc", "def", "abcdef"},
        {"exactly 255", a200, Letters(55, 'A'), a200 + Letters(55, 'A')},
        {"first is full", full, "xyz", full},
        {"first is empty", "", full, full},
        {"both empty", "", "", ""},
    };
    // SCOPED_TRACE adds the case name to any failure reported inside the loop body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToStd(ConcatText(FromStd(c.a), FromStd(c.b))), c.expected);
    }
}

// The inner join of 150 and 150 already fills 255 (150 + 105), so the outer "suffix" finds no
// room. The loss falls on the tail of the second text and on the suffix, never on the first text.
TEST(ConcatText, ALongerExpressionLosesOnlyWhatComesLast)
{
    const std::string first = Letters(150, 'a');
    const std::string second = Letters(150, 'A');
    Text line = ConcatText(ConcatText(FromStd(first), FromStd(second)), "suffix");
    EXPECT_EQ(ToStd(line), first + second.substr(0, 105));
}

// CopyText counts the index from 1, so "2002" from 3 for 2 gives "02". An index below 1 reads from
// the first character. An index past the length or a negative count gives an empty text. A count
// that runs past the end stops there, and INT32_MAX as the count with index 1 still gives the
// whole text.
TEST(CopyText, ClampsIndexAndCount)
{
    struct Case {
        const char* name;
        const char* text;
        std::int32_t index;
        std::int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"year's last two digits", "2002", 3, 2, "02"},
        {"index 0 counts as 1", "abc", 0, 2, "ab"},
        {"negative index counts as 1", "abc", INT32_MIN, 2, "ab"},
        {"index past the end", "abc", 4, 1, ""},
        {"negative count", "abc", 1, -1, ""},
        {"count past the end", "abc", 2, 99, "bc"},
        {"largest count", "abc", 1, INT32_MAX, "abc"},
        {"last character", "abc", 3, 1, "c"},
        {"empty text", "", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToStd(CopyText(c.text, c.index, c.count)), c.expected);
    }
}

// DeleteText also counts from 1. Unlike CopyText, an index of 0 leaves the text as it is, as do a
// count of 0 or less and an index past the end. A count reaching past the end removes through the
// last character: "abcdef" from 3 for 99 keeps "ab", and from 2 for INT32_MAX keeps "a".
TEST(DeleteText, RemovesOnlyWhatLiesInsideTheText)
{
    struct Case {
        const char* name;
        const char* text;
        std::int32_t index;
        std::int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"a pipe code", "ab|03cd", 3, 3, "abcd"},
        {"index 0", "abcd", 0, 1, "abcd"},
        {"count 0", "abcd", 1, 0, "abcd"},
        {"negative count", "abcd", 1, -3, "abcd"},
        {"index past the end", "abcd", 5, 1, "abcd"},
        {"count past the end", "abcdef", 3, 99, "ab"},
        {"largest count", "abcdef", 2, INT32_MAX, "a"},
        {"up to the end exactly", "abcdef", 4, 3, "abc"},
        {"first character", "abcdef", 1, 1, "bcdef"},
        {"last character", "abcdef", 6, 1, "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(c.text);
        DeleteText(text, c.index, c.count);
        EXPECT_EQ(ToStd(text), c.expected);
    }
}

// Deleting 50 characters from index 100 of a 255-character text removes characters 100 to 149,
// which are 0-based 99 to 148. The result is the first 99 characters plus everything from 0-based
// 149: 205 characters in all, moved inside a text that was full.
TEST(DeleteText, MovesTheTailOfAFullText)
{
    const std::string full = Letters(255, 'a');
    Text text = FromStd(full);
    DeleteText(text, 100, 50);
    EXPECT_EQ(ToStd(text), full.substr(0, 99) + full.substr(149));
}

// NumberText writes plain decimal with a leading '-' for negatives and no padding. INT32_MIN needs
// eleven characters, and its magnitude 2147483648 has no int32 value.
TEST(NumberText, DecimalWithoutPadding)
{
    struct Case {
        const char* name;
        std::int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"zero", 0, "0"},
        {"one digit", 7, "7"},
        {"negative", -5, "-5"},
        {"round number", 1000000000, "1000000000"},
        {"largest", INT32_MAX, "2147483647"},
        {"smallest: sign and ten digits", INT32_MIN, "-2147483648"},
        {"minus one", -1, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToStd(NumberText(c.value)), c.expected);
    }
}

// CopyAsPath writes the text and a terminating NUL into a 256-byte buffer and returns true. It
// returns false and writes nothing when the text holds a NUL anywhere, including as its last
// character. A 255-character text plus its NUL fills the buffer exactly.
TEST(CopyAsPath, EndsTheWholeTextWithANulAndRefusesOneInside)
{
    struct Case {
        const char* name;
        std::string text;
        bool copied;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"a path", "/srv/bbs/data/callers.dat", true},
        {"255 characters, the most a text holds", std::string(255, 'p'), true},
        {"a NUL inside", std::string("/srv/bbs/\0/etc/passwd", 21), false},
        {"a NUL last", std::string("callers.dat\0", 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char name[256];
        // Filling the buffer with '#' lets the refused cases prove that no byte changed. On
        // success, std::string(name) reads up to the NUL that the copy wrote.
        std::memset(name, '#', sizeof name);
        EXPECT_EQ(CopyAsPath(FromStd(c.text), name), c.copied);
        if (c.copied)
            EXPECT_EQ(std::string(name), c.text);
        else
            EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, '#'));
    }
}

// ParseNumber skips leading spaces only, accepts one '+' or '-', then reads either decimal digits
// or '$' followed by hex digits of either case. On failure the value is 0 and errorPosition is the
// 1-based position of the first character it could not use, counting the skipped spaces: "  -12x"
// fails at 6. Missing digits point one past the text, so "   " gives 4 and "-$" gives 3. A NUL
// byte counts as a character, so "1", NUL, "2" fails at 2.
TEST(ParseNumber, ValuesAndErrorPositions)
{
    struct Case {
        const char* name;
        std::string text;
        std::int32_t value;
        // Zero only when the whole text was read as a number.
        std::int32_t errorPosition;
    };
    const Case cases[] = {
        {"plain", "12", 12, 0},
        {"leading zeros", "007", 7, 0},
        {"leading spaces", "   7", 7, 0},
        {"trailing space", "7 ", 0, 2},
        {"trailing space after spaces", "  12 ", 0, 5},
        {"tab is not skipped", "\t7", 0, 1},
        {"empty", "", 0, 1},
        {"spaces only", "   ", 0, 4},
        {"letters", "abc", 0, 1},
        {"digits then letters", "12abc", 0, 3},
        {"position counts the spaces", "  -12x", 0, 6},
        {"minus", "-3", -3, 0},
        {"plus", "+3", 3, 0},
        {"minus zero", "-0", 0, 0},
        {"minus alone", "-", 0, 2},
        {"plus alone", "+", 0, 2},
        {"space after sign", "- 3", 0, 2},
        {"two signs", "+-3", 0, 2},
        {"hex letter in decimal", "1F", 0, 2},
        {"C-style prefix", "0x10", 0, 2},
        {"largest", "2147483647", INT32_MAX, 0},
        {"one past the largest", "2147483648", 0, 10},
        {"far too large", "99999999999", 0, 10},
        {"smallest, written with a minus", "-2147483648", INT32_MIN, 0},
        {"one below the smallest", "-2147483649", 0, 11},
        {"NUL byte", std::string("1\0" "2", 3), 0, 2},
        {"hex", "$1F", 31, 0},
        {"hex lower case", "$1f", 31, 0},
        {"hex leading spaces and sign", "  -$10", -16, 0},
        {"eight F", "$FFFFFFFF", -1, 0},
        {"eight F negated", "-$FFFFFFFF", 1, 0},
        {"hex sign bit", "$80000000", INT32_MIN, 0},
        {"hex largest", "$7FFFFFFF", INT32_MAX, 0},
        {"nine hex digits", "$100000000", 0, 10},
        {"nine hex digits, first 0", "$0FFFFFFFF", -1, 0},
        {"dollar alone", "$", 0, 2},
        {"sign and dollar alone", "-$", 0, 3},
        {"not a hex digit", "$G", 0, 2},
        {"hex then letter", "$1FG", 0, 4},
        {"sign after dollar", "$-1", 0, 2},
        {"dollar after digits", "1$", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decimal overflow fails at the digit that leaves the range: "2147483648" fails at 10 and
        // "-2147483649" at 11. Hex takes up to eight significant digits as a 32-bit pattern, so
        // "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1. A ninth significant digit fails at its own
        // position, as "$100000000" does at 10, while a leading 0, as in "$0FFFFFFFF", is
        // accepted.
        ParsedNumber parsed = ParseNumber(FromStd(c.text));
        EXPECT_EQ(parsed.value, c.value);
        EXPECT_EQ(parsed.errorPosition, c.errorPosition);
    }
}

// Every text NumberText writes must parse back to its own value with no error. The range edges are
// checked one by one, then a step of 65521 from INT32_MIN covers about 65,550 values spread across
// the range.
TEST(ParseNumber, ReadsBackEveryNumberText)
{
    // The edges of the range and an even spread across it.
    auto check = [](std::int32_t value) {
        ParsedNumber parsed = ParseNumber(NumberText(value));
        EXPECT_EQ(parsed.value, value);
        EXPECT_EQ(parsed.errorPosition, 0);
    };
    for (std::int32_t edge : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX})
        check(edge);
    // The counter is 64-bit, so the last addition goes past INT32_MAX and ends the loop instead of
    // overflowing an int32.
    for (std::int64_t value = INT32_MIN; value <= INT32_MAX; value += 65521)
        check(static_cast<std::int32_t>(value));
}

} // namespace
