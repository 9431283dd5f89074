// report.cpp - composing and printing the check's lines.
#include "report.h"

#include <cstring>

#include "assessment.h"
#include "check_system.h"
#include "wording.h"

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

Line& Line::Visible(const char* bytes, std::size_t count)
{
    static const char hexDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 32 || byte == 127) {
            const char escaped[4] = {'\\', 'x', hexDigits[byte >> 4], hexDigits[byte & 15]};
            Add(escaped, sizeof escaped);
        } else {
            Add(&bytes[i], 1);
        }
    }
    return *this;
}

Line& Line::Visible(const char* text)
{
    return Visible(text, std::strlen(text));
}

Line& Line::Visible(const Text& text)
{
    return Visible(text.chars, text.length);
}

Line& Line::Quoted(const Text& text)
{
    return Add("\"").Visible(text).Add("\"");
}

Line& AddCount(Line& line, std::uint64_t count, const char* singular, const char* plural)
{
    return line.Add(count).Add(" ").Add(count == 1 ? singular : plural);
}

void PrintLine(const Line& line)
{
    CheckSystem::WriteOut(line.Bytes(), line.Size());
    CheckSystem::WriteOut("\n", 1);
}

void PrintAssessment(const ProgramAssessment& assessment)
{
    const char* program = assessment.program->config->program;
    Line line;
    PrintLine(WordStatus(line.Add(program).Add(": "), assessment));
    line.Clear();
    PrintLine(WordConfigSource(line.Add(program).Add(": "), assessment));
    for (int i = 0; i < assessment.findingCount; ++i) {
        const Finding& finding = assessment.findings[i];
        line.Clear();
        line.Add(program).Add(finding.severity == Severity::Problem ? ": problem: " : ": notice: ");
        PrintLine(WordFinding(line, assessment, finding));
    }
}
