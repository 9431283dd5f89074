// program_sandbox.cpp - installing a program and writing its files.
#include "program_sandbox.h"

#include "target_platform.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace PageFixture {

const BuiltProgram Tembrix = {"tembrix", TEMBRIX_PATH, "tembrix.cfg"};
const BuiltProgram Quandelo = {"quandelo", QUANDELO_PATH, "quandelo.cfg"};
const BuiltProgram Morvane = {"5morvane", MORVANE_PATH, "5morvane.cfg"};
// Lists only the three page programs; BbsStatus stays out of it and has no page text in TextOf.
const BuiltProgram* const AllPrograms[3] = {&Tembrix, &Quandelo, &Morvane};
const BuiltProgram BbsStatus = {"bbs-status", BBS_STATUS_PATH, "bbs-status.cfg"};

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // trunc empties an existing file first, and binary mode writes CR LF and any other bytes
    // unchanged.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, so a failure while flushing at the close is caught as well as one in
    // write.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    // Binary mode hands the bytes back unchanged; an empty file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::filesystem::path InstallProgram(const BuiltProgram& program, const std::filesystem::path& directory)
{
    namespace fs = std::filesystem;
    fs::path target = directory / ExecutableName(program.name);
    // overwrite_existing lets a second install into the same directory replace the earlier copy
    // instead of throwing.
    fs::copy_file(BuiltExecutable(program.name, program.builtPath), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    return target;
}

// Every line, the last included, gets lineEnd; an empty list gives an empty file.
std::string ConfigText(const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

// directory_ is declared before executable_, so the temporary directory already exists when
// InstallProgram copies into it.
ProgramSandbox::ProgramSandbox(const BuiltProgram& program)
    : program_(program), executable_(InstallProgram(program, directory_.Path()))
{
}

std::string ProgramSandbox::DataPrefix() const
{
    return TargetPath(Directory()) + TargetSeparator();
}

RunResult ProgramSandbox::Run(const RunOptions& options) const
{
    return RunOnTarget(executable_, options);
}

void ProgramSandbox::WriteConfig(const std::vector<std::string>& lines, const std::string& lineEnd) const
{
    WriteConfigBytes(ConfigText(lines, lineEnd));
}

void ProgramSandbox::WriteConfigBytes(const std::string& bytes) const
{
    // The config file sits in Directory(), beside the installed executable.
    WriteFile(Directory() / program_.configFileName, bytes);
}

void ProgramSandbox::WriteData(const std::string& name, const std::string& bytes) const
{
    WriteFile(Directory() / name, bytes);
}

} // namespace PageFixture
