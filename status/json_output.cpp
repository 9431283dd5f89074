// json_output.cpp - composing and escaping the JSON document.
#include "json_output.h"

#include "code_page_437.h"
#include "io.h"

void JsonOutput::Put(char byte)
{
    if (size_ == sizeof bytes_)
        Flush();
    bytes_[size_++] = byte;
}

void JsonOutput::Flush()
{
    WriteText(bytes_, size_);
    size_ = 0;
    if (IoErrorPending())
        ExitProgram(0);
}

JsonOutput& JsonOutput::Raw(const char* literal)
{
    for (const char* at = literal; *at != '\0'; ++at)
        Put(*at);
    return *this;
}

JsonOutput& JsonOutput::Number(std::int64_t value)
{
    char digits[20];
    int count = 0;
    // Negative values are taken apart as negative, so the most negative
    // value needs no special case.
    std::int64_t rest = value;
    do {
        std::int64_t digit = rest % 10;
        digits[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        Put('-');
    while (count > 0)
        Put(digits[--count]);
    return *this;
}

void JsonOutput::PutCharacter(std::uint32_t character)
{
    static const char hex[] = "0123456789abcdef";
    switch (character) {
    case '"':
        Raw("\\\"");
        return;
    case '\\':
        Raw("\\\\");
        return;
    case '\b':
        Raw("\\b");
        return;
    case '\f':
        Raw("\\f");
        return;
    case '\n':
        Raw("\\n");
        return;
    case '\r':
        Raw("\\r");
        return;
    case '\t':
        Raw("\\t");
        return;
    default:
        break;
    }
    // Markup characters, and the C0 and C1 control characters with DEL.
    if (character < 0x20 || character == '<' || character == '>' || character == '&'
        || (character >= 0x7F && character <= 0x9F)) {
        Raw("\\u00");
        Put(hex[character >> 4]);
        Put(hex[character & 0xFu]);
        return;
    }
    if (character < 0x80) {
        Put(static_cast<char>(character));
    } else if (character < 0x800) {
        Put(static_cast<char>(0xC0u | (character >> 6)));
        Put(static_cast<char>(0x80u | (character & 0x3Fu)));
    } else if (character < 0x10000) {
        Put(static_cast<char>(0xE0u | (character >> 12)));
        Put(static_cast<char>(0x80u | ((character >> 6) & 0x3Fu)));
        Put(static_cast<char>(0x80u | (character & 0x3Fu)));
    } else {
        Put(static_cast<char>(0xF0u | (character >> 18)));
        Put(static_cast<char>(0x80u | ((character >> 12) & 0x3Fu)));
        Put(static_cast<char>(0x80u | ((character >> 6) & 0x3Fu)));
        Put(static_cast<char>(0x80u | (character & 0x3Fu)));
    }
}

JsonOutput& JsonOutput::String(const char* ascii)
{
    Put('"');
    for (const char* at = ascii; *at != '\0'; ++at)
        PutCharacter(static_cast<unsigned char>(*at));
    Put('"');
    return *this;
}

JsonOutput& JsonOutput::CodePage437String(const Text& text)
{
    Put('"');
    for (int i = 0; i < text.length; ++i)
        PutCharacter(CodePage437Character(static_cast<unsigned char>(text.chars[i])));
    Put('"');
    return *this;
}

JsonOutput& JsonOutput::SysopString(const Text& text)
{
    if (!IsValidUtf8(text.chars, text.length))
        return CodePage437String(text);
    Put('"');
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.chars);
    int at = 0;
    while (at < text.length) {
        // Valid UTF-8: the lead byte tells the length of its sequence.
        unsigned char lead = bytes[at];
        int following = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        std::uint32_t character = following == 0 ? lead : lead & (0x3Fu >> following);
        for (int i = 1; i <= following; ++i)
            character = (character << 6) | (bytes[at + i] & 0x3Fu);
        PutCharacter(character);
        at += following + 1;
    }
    Put('"');
    return *this;
}
