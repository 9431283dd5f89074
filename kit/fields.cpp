// fields.cpp - pipe codes, two-digit numbers and packed dates.
#include "fields.h"

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAllDigits(const Text& text)
{
    for (int i = 0; i < text.length; ++i) {
        if (!IsDigit(text.chars[i]))
            return false;
    }
    return true;
}

Text StripPipeCodes(const Text& text)
{
    // Most texts hold no bar, and so no code.
    if (text.length == 0 || std::memchr(text.chars, '|', text.length) == nullptr)
        return text;
    // One pass, keeping what is not part of a code: a code removed in place
    // would have what follows it move up and be looked at next, and that is
    // the character after the code here. A code must lie wholly inside the
    // text.
    Text result;
    std::size_t length = text.length;
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < length) {
        if (text.chars[i] == '|' && i + 2 < length && IsDigit(text.chars[i + 2]))
            i += 3;
        else
            result.chars[kept++] = text.chars[i++];
    }
    result.length = static_cast<std::uint8_t>(kept);
    return result;
}

Text TwoDigitText(std::uint16_t value)
{
    Text digits = NumberText(value);
    if (digits.length == 1)
        return ConcatText("0", digits);
    return digits;
}

DateTimeParts UnpackDateTime(std::uint32_t packed)
{
    return {
        ((packed >> 25) & 0x7F) + 1980,
        (packed >> 21) & 0x0F,
        (packed >> 16) & 0x1F,
        (packed >> 11) & 0x1F,
        (packed >> 5) & 0x3F,
        (packed & 0x1F) * 2,
    };
}

Text PackedDateText(std::uint32_t packed)
{
    // The month (0 to 15) and the day (0 to 31) are two digits once padded,
    // and the year (1980 to 2107) has four, of which the last two are shown:
    // always eight characters, written in place.
    DateTimeParts parts = UnpackDateTime(packed);
    Text text;
    FixedDigits(text.chars, parts.month, 2);
    text.chars[2] = '/';
    FixedDigits(text.chars + 3, parts.day, 2);
    text.chars[5] = '/';
    FixedDigits(text.chars + 6, parts.year, 2);
    text.length = 8;
    return text;
}
