// check_setup.cpp - the CGI and data directories of the check's tests.
#include "check_setup.h"

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "bbs_records.h"
#include "expected_page.h"

namespace CheckFixture {

namespace {

// The account web servers commonly run CGI programs under.
constexpr unsigned Nobody = 65534;

// A caller record paired with the call number its page row shows, as text for CallerRow.
struct HealthyCaller {
    Caller record;
    const char* callNumber;
};

// HealthyCallers writes these in order and HealthyCallerRows indexes the same array, so file and
// rows stay in step.
const HealthyCaller Callers[] = {
    {{"Ann", "Oslo", "33600", 0, 1, 101}, "101"},
    {{"Bob", "Bergen", "14400", 0, 2, 102}, "102"},
    {{"Cid", "Tromso", "28800", 0, 1, 103}, "103"},
};

const Oneliner Oneliners[] = {{"hello there", "Ann"}, {"see you", "Bob"}};

} // namespace

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

std::string HealthyCallers()
{
    std::string bytes;
    for (const HealthyCaller& caller : Callers)
        bytes += EncodeCaller(caller.record);
    return bytes;
}

std::string HealthyCallerRows(int count)
{
    std::string rows;
    // count must lie from 0 to 3, the size of Callers; every row is given the same date text.
    for (int i = 0; i < count; ++i) {
        const HealthyCaller& caller = Callers[i];
        rows += PageFixture::CallerRow(caller.callNumber, caller.record.userName.text, caller.record.location.text,
            caller.record.baud.text, std::to_string(caller.record.node), "00/00/80");
    }
    return rows;
}

std::string HealthyNode(int node)
{
    // Only node 1 holds a user; any other node gets a default record, shown on the page as a
    // waiting row.
    return node == 1 ? EncodeNode({1, "Ann", "Chatting", "Oslo"}) : EncodeNode({});
}

std::string HealthyNodeRows(int count)
{
    std::string rows;
    for (int node = 1; node <= count; ++node)
        rows += node == 1 ? PageFixture::ActiveRow(1, "Ann", "Oslo", "Chatting") : PageFixture::WaitingRow(node);
    return rows;
}

std::string HealthyOneliners()
{
    return EncodeOneliner(Oneliners[0]) + EncodeOneliner(Oneliners[1]);
}

std::string HealthyOnelinerRows(int count)
{
    std::string rows;
    // count must lie from 0 to 2, the size of Oneliners.
    for (int i = 0; i < count; ++i)
        rows += PageFixture::OnelinerRow(Oneliners[i].handle.text, Oneliners[i].words.text);
    return rows;
}

CheckSetup::CheckSetup()
{
    // Every directory readable and searchable by all, as a CGI directory is.
    fs::permissions(Root(), fs::perms(0755));
    // Created after Root is opened up and before anything is installed or written into them.
    fs::create_directory(CgiDirectory());
    fs::create_directory(DataDirectory());
    fs::permissions(CgiDirectory(), fs::perms(0755));
    fs::permissions(DataDirectory(), fs::perms(0755));
    for (const BuiltProgram* program : PageFixture::AllPrograms)
        PageFixture::InstallProgram(*program, CgiDirectory());
    // Installed beside the programs, as cmake --install puts it.
    fs::copy_file(BBS_PAGES_CHECK_PATH, CgiDirectory() / "bbs-pages-check");
    // Set explicitly to 0755, so the nobody account of RunCheck may run the copy.
    fs::permissions(CgiDirectory() / "bbs-pages-check", fs::perms(0755));
    // The data path ends in '/', followed in the configs by any file name.
    const std::string dataPath = DataDirectory().string() + "/";
    WriteConfig("tembrix.cfg", {"Test Board", dataPath});
    // Only quandelo's config gets a third line; the other two have two.
    WriteConfig("quandelo.cfg", {"Test Board", dataPath, "4"});
    WriteConfig("5morvane.cfg", {"Test Board", dataPath});
    WriteData("callers.dat", HealthyCallers());
    for (int node = 1; node <= 3; ++node)
        WriteData("chat" + std::to_string(node) + ".dat", HealthyNode(node));
    WriteData("oneliner.dat", HealthyOneliners());
}

std::string CheckSetup::Expand(std::string text) const
{
    const std::pair<std::string, std::string> markers[] = {
        {"{cgi}", CgiDirectory().string()},
        {"{data}", DataDirectory().string()},
        {"{root}", Root().string()},
    };
    for (const auto& [marker, path] : markers) {
        // Searching resumes after the inserted path, so a path holding a marker is not expanded
        // again; with the CGI directory at /t/cgi-bin, "{cgi}/x" becomes "/t/cgi-bin/x".
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + path.size()))
            text.replace(at, marker.size(), path);
    }
    return text;
}

void CheckSetup::WriteConfig(const std::string& configFileName, const std::vector<std::string>& lines) const
{
    std::vector<std::string> expanded;
    expanded.reserve(lines.size());
    for (const std::string& line : lines)
        expanded.push_back(Expand(line));
    PageFixture::WriteFile(CgiDirectory() / configFileName, PageFixture::ConfigText(expanded));
}

void CheckSetup::WriteData(const std::string& name, const std::string& bytes) const
{
    PageFixture::WriteFile(DataDirectory() / name, bytes);
}

void CheckSetup::InstallStandInFeed() const
{
    fs::path feed = CgiDirectory() / "bbs-status";
    // A copy of tembrix under the name bbs-status, then made runnable by all.
    fs::copy_file(CgiDirectory() / "tembrix", feed);
    fs::permissions(feed, fs::perms(0755));
}

void CheckSetup::InstallFeed() const
{
    PageFixture::InstallProgram(PageFixture::BbsStatus, CgiDirectory());
}

static PageFixture::RunOptions WebServerOptions(const fs::path& directory)
{
    PageFixture::RunOptions options;
    options.workingDirectory = directory;
    // Only root can switch accounts; otherwise programs run with the test's own account.
    if (RunningAsRoot()) {
        options.userId = Nobody;
        options.groupId = Nobody;
    }
    return options;
}

RunResult CheckSetup::RunCheck(const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment) const
{
    PageFixture::RunOptions options = WebServerOptions(CgiDirectory());
    options.arguments = arguments;
    options.environment = environment;
    return PageFixture::RunProgram(CgiDirectory() / "bbs-pages-check", options);
}

RunResult CheckSetup::RunCheckAsTester(const std::vector<std::string>& arguments) const
{
    PageFixture::RunOptions options;
    options.workingDirectory = CgiDirectory();
    options.arguments = arguments;
    return PageFixture::RunProgram(CgiDirectory() / "bbs-pages-check", options);
}

namespace {

// For as long as it lives, this process opens files and asks for rights as
// the web server's stand-in would, from the directory the programs start
// in: the effective account "nobody" when the tests run as root, so that
// file rights mean what they say. Root's own account comes back after.
class AsWebServer {
public:
    // The working directory is saved before it is changed, so the destructor can return to it.
    explicit AsWebServer(const fs::path& directory) : previous_(fs::current_path()), root_(RunningAsRoot())
    {
        fs::current_path(directory);
        if (!root_)
            return;
        // getgroups with 0 returns the count; the second call fills the vector and returns how
        // many it stored, which sizes it again.
        groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        groups_.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups_.size()), groups_.data())));
        const gid_t nobody = Nobody;
        // The groups and the group change first: once the effective uid is nobody, setgroups and
        // setegid would be refused.
        EXPECT_TRUE(::setgroups(1, &nobody) == 0 && ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0)
            << "cannot act as nobody";
    }
    ~AsWebServer()
    {
        if (root_) {
            // The uid goes back to 0 first, since only then may the group and the group list be
            // restored.
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
            EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
        }
        fs::current_path(previous_);
    }
    AsWebServer(const AsWebServer&) = delete;
    AsWebServer& operator=(const AsWebServer&) = delete;

private:
    fs::path previous_;
    bool root_;
    std::vector<gid_t> groups_;
};

const CheckedProgram& Checked(ProgramKind kind)
{
    // Returns the entry of the given kind, or the first entry when none matches.
    for (const CheckedProgram& program : CheckedPrograms) {
        if (program.kind == kind)
            return program;
    }
    return CheckedPrograms[0];
}

} // namespace

ProgramAssessment CheckSetup::Assess(ProgramKind program, const fs::path& directory) const
{
    // canonical resolves links and needs the directory to exist; the assessment is given that
    // absolute path with '/' appended.
    const fs::path where = fs::canonical(directory.empty() ? CgiDirectory() : directory);
    // Held until return, so AssessProgram opens files from this directory and, under root, as
    // nobody.
    const AsWebServer asWebServer(where);
    std::optional<ProgramAssessment> assessment = AssessProgram(Checked(program), where.string() + "/");
    EXPECT_TRUE(assessment.has_value()) << "nothing to assess";
    // When nothing is assessed, the failed expectation is reported and a default ProgramAssessment
    // returned.
    return assessment.value_or(ProgramAssessment{});
}

std::vector<ProgramAssessment> CheckSetup::AssessAll() const
{
    const fs::path where = fs::canonical(CgiDirectory());
    const AsWebServer asWebServer(where);
    std::vector<ProgramAssessment> assessments;
    for (const CheckedProgram& program : CheckedPrograms) {
        // Programs without an assessment are left out of the list.
        if (std::optional<ProgramAssessment> assessment = AssessProgram(program, where.string() + "/"))
            assessments.push_back(std::move(*assessment));
    }
    return assessments;
}

RunResult CheckSetup::RunPage(const BuiltProgram& program) const
{
    return RunPageAt(CgiDirectory() / program.name);
}

RunResult CheckSetup::RunPageAt(const fs::path& executable) const
{
    // Run from the executable's own directory with the same account choice as RunCheck.
    return PageFixture::RunProgram(executable, WebServerOptions(executable.parent_path()));
}

} // namespace CheckFixture
