// check_setup.h - a CGI directory and a BBS data directory built with the
// project's fixture code, for running bbs-pages-check and the pages on the
// very same files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assessment.h"
#include "program_sandbox.h"
#include "run_program.h"
#include "temporary_directory.h"

namespace CheckFixture {

namespace fs = std::filesystem;
using PageFixture::BuiltProgram;
using PageFixture::RunResult;

// The healthy board: three callers, nodes 1 to 3 (node 1 in use), two
// oneliners, and each program's .cfg naming the data directory.
class CheckSetup {
public:
    CheckSetup();

    const fs::path& Root() const { return root_.Path(); }
    fs::path CgiDirectory() const { return Root() / "cgi-bin"; }
    fs::path DataDirectory() const { return Root() / "bbs"; }

    // "{cgi}", "{data}" and "{root}" replaced by the directories' paths.
    std::string Expand(std::string text) const;

    // Writes a program's .cfg: BoardName, DataPath and, for quandelo and
    // bbs-status, NodeLimit, each line ended with CR LF.
    void WriteConfig(const std::string& configFileName, const std::vector<std::string>& lines) const;
    void WriteData(const std::string& name, const std::string& bytes) const;

    // A stand-in for bbs-status's executable: the check only asks whether
    // it is there and may be run.
    void InstallStandInFeed() const;
    // The real bbs-status, for comparing its answer with the check's.
    void InstallFeed() const;

    // Runs as a web server runs a CGI program: in the CGI directory, stdin
    // from /dev/null, no environment; as the account "nobody" when the
    // tests run as root, so that file rights mean what they say.
    RunResult RunCheck(const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment = {}) const;
    // Runs the check with the test's own rights, root's when the tests
    // run as root, as a sysop who types sudo bbs-pages-check.
    RunResult RunCheckAsTester(const std::vector<std::string>& arguments) const;
    RunResult RunPage(const BuiltProgram& program) const;
    // The check's assessment of one program, made in this process as the
    // command makes it: from the directory (the CGI directory by default)
    // and, when the tests run as root, as "nobody", as RunCheck runs.
    ProgramAssessment Assess(ProgramKind program, const fs::path& directory = {}) const;
    // Each program the check finds in the CGI directory, assessed so.
    std::vector<ProgramAssessment> AssessAll() const;
    // Runs the executable at path as the web server would, from its directory.
    RunResult RunPageAt(const fs::path& executable) const;

private:
    PageFixture::TemporaryDirectory root_;
};

// The healthy board's files and the rows its pages show for them.
std::string HealthyCallers();
std::string HealthyCallerRows(int count);
std::string HealthyNode(int node);
std::string HealthyNodeRows(int count);
std::string HealthyOneliners();
std::string HealthyOnelinerRows(int count);

bool RunningAsRoot();

} // namespace CheckFixture
