// feed_privacy_assessment.cpp - lines 5 and 6 of bbs-status.cfg as the feed
// takes them: what it publishes of the people on the board, and whom it
// leaves out.
#include "assessing.h"

namespace {

// A line longer than the bytes the kit reads loses its end; for Hidden
// that end's names are not hidden.
void AssessLineCut(Assessing& assessing, ConfigLine line, int hiddenNames)
{
    const std::uint64_t lost = assessing.config.lostBytes[line - 1];
    if (lost == 0)
        return;
    const Configuration& lines = assessing.config.lines;
    const Text& kept = line == PrivacyLine ? lines.privacy : lines.hidden;
    assessing.Add(Severity::Notice, assessing.result.configPath, line, Fix::ShortenLine,
        Found::ConfigLineCut{TextLimit + lost, TextLimit, Str(kept), line == HiddenLine ? hiddenNames : 0});
}

} // namespace

void AssessFeedPrivacy(Assessing& assessing, HiddenNames& hidden)
{
    const Configuration& lines = assessing.config.lines;
    const PrivacySetting privacy = ParsePrivacy(lines.privacy);
    ParseHiddenNames(lines.hidden, hidden);
    PageStatus& status = assessing.result.status;
    status.privacy = privacy.privacy;
    status.hiddenNames = hidden.kept;
    if (!privacy.recognised)
        assessing.Add(Severity::Notice, assessing.result.configPath, PrivacyLine, Fix::WritePrivacy,
            Found::PrivacyUnrecognised{Str(lines.privacy), privacy.privacy});
    AssessLineCut(assessing, PrivacyLine, hidden.kept);
    AssessLineCut(assessing, HiddenLine, hidden.kept);
}
