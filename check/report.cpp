// report.cpp - composing and printing the check's lines.
#include "report.h"

#include <cstring>

#include "check_system.h"

Line& Line::Add(const char* bytes, std::size_t count)
{
    std::size_t room = Capacity - size_;
    std::size_t taken = count < room ? count : room;
    std::memcpy(bytes_ + size_, bytes, taken);
    size_ += taken;
    return *this;
}

Line& Line::Add(const char* text)
{
    return Add(text, std::strlen(text));
}

Line& Line::Add(const Text& text)
{
    return Add(text.chars, text.length);
}

Line& Line::Add(std::uint64_t number)
{
    char digits[20];
    const char* first = DecimalDigits(number, digits + sizeof digits);
    return Add(first, static_cast<std::size_t>(digits + sizeof digits - first));
}

Line& Line::Quoted(const Text& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    Add("\"");
    for (std::size_t i = 0; i < text.length; ++i) {
        auto byte = static_cast<unsigned char>(text.chars[i]);
        if (byte < 32 || byte == 127) {
            const char escaped[4] = {'\\', 'x', hexDigits[byte >> 4], hexDigits[byte & 15]};
            Add(escaped, sizeof escaped);
        } else {
            Add(&text.chars[i], 1);
        }
    }
    return Add("\"");
}

Line& AddCount(Line& line, std::uint64_t count, const char* singular, const char* plural)
{
    return line.Add(count).Add(" ").Add(count == 1 ? singular : plural);
}

void ProgramReport::Keep(const char* kind, const Line& text)
{
    Line line;
    line.Add(program_).Add(": ").Add(kind).Add(": ").Add(text.Bytes(), text.Size()).Add("\n");
    std::size_t room = FindingsCapacity - findingsSize_;
    if (line.Size() > room)
        return;
    std::memcpy(findings_ + findingsSize_, line.Bytes(), line.Size());
    findingsSize_ += line.Size();
}

void ProgramReport::Print() const
{
    Line line;
    line.Add(program_).Add(": ").Add(status_.Bytes(), status_.Size());
    PrintLine(line);
    CheckSystem::WriteOut(findings_, findingsSize_);
}

void PrintLine(const Line& line)
{
    CheckSystem::WriteOut(line.Bytes(), line.Size());
    CheckSystem::WriteOut("\n", 1);
}
