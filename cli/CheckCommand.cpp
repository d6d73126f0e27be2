#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "Overlap.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CCheckOptions {
    bool json = false;
    std::string project;
};

// "pixels/pixels", "CLUT/pixels", ...: the block of the first entry, then that of the second.
std::vector<std::string> MeetingNames(const CBlockMeetings& meetings) {
    std::vector<std::string> names;
    if (meetings.pixelsPixels)
        names.emplace_back("pixels/pixels");
    if (meetings.pixelsClut)
        names.emplace_back("pixels/CLUT");
    if (meetings.clutPixels)
        names.emplace_back("CLUT/pixels");
    if (meetings.clutClut)
        names.emplace_back("CLUT/CLUT");
    return names;
}

struct COverlappingPair {
    const CTimEntry* a;
    const CTimEntry* b;
    std::vector<std::string> blocks;
};

// Every pair once, in project order.
std::vector<COverlappingPair> FindOverlappingPairs(const std::list<CTimEntry>& entries) {
    std::vector<COverlappingPair> pairs;
    for (auto first = entries.begin(); first != entries.end(); ++first) {
        for (auto second = std::next(first); second != entries.end(); ++second) {
            const CBlockMeetings meetings = FindBlockMeetings(*first, *second);
            if (meetings.Any())
                pairs.push_back({&*first, &*second, MeetingNames(meetings)});
        }
    }
    return pairs;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

void PrintLines(const std::list<CTimEntry>& entries, const std::vector<COverlappingPair>& pairs) {
    for (const CTimEntry& entry : entries)
        std::printf("%s\t%s\n", EntryInfoLine(entry).c_str(), HasOverlap(entries, &entry) ? "overlap" : "ok");
    for (const COverlappingPair& pair : pairs)
        std::printf("%s\t%s\t%s\n", pair.a->path.c_str(), pair.b->path.c_str(), Joined(pair.blocks).c_str());
}

void PrintJson(const std::list<CTimEntry>& entries, const std::vector<COverlappingPair>& pairs) {
    Json report = {{"entries", Json::array()}, {"overlaps", Json::array()}};
    for (const CTimEntry& entry : entries) {
        Json item = EntryJson(entry);
        item["overlap"] = HasOverlap(entries, &entry);
        report["entries"].push_back(std::move(item));
    }
    for (const COverlappingPair& pair : pairs)
        report["overlaps"].push_back({{"a", pair.a->path}, {"b", pair.b->path}, {"blocks", pair.blocks}});
    std::printf("%s\n", JsonText(report).c_str());
}

int RunCheck(const CCheckOptions& options) {
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project;
    if (!project.Open(options.project, messages))
        return kExitUsage;
    const std::vector<COverlappingPair> pairs = FindOverlappingPairs(project.m_timList);
    if (options.json)
        PrintJson(project.m_timList, pairs);
    else
        PrintLines(project.m_timList, pairs);
    return pairs.empty() ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddCheckCommand(CLI::App& parent) {
    auto options = std::make_shared<CCheckOptions>();
    CLI::App* app = parent.add_subcommand(
        "check", "Open PROJECT as the Open command does and check its VRAM layout: one line per entry (the "
                 "columns of info, then \"overlap\" or \"ok\"), then one line per overlapping pair (both "
                 "paths and the blocks that meet, such as pixels/pixels or CLUT/CLUT). Entries that do not "
                 "load are named on standard error. Exit code 0 without overlaps, 1 with overlaps, 2 when "
                 "PROJECT is not a usable project file.");
    app->add_flag("--json", options->json,
                  "Print one JSON object with \"entries\" (each with \"overlap\") and \"overlaps\"");
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    return {app, [options] { return RunCheck(*options); }};
}
