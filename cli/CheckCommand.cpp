#include "BuildToolFiles.h"
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "Overlap.h"
#include "ReservedPresets.h"
#include "VramDump.h"
#include "VramReference.h"
#include "VramRules.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Thousands of copies of one image overlap in millions of pairs; the text lists these many
// unless asked for all.
constexpr size_t kPairsListed = 1000;

struct CCheckOptions {
    bool json = false;
    bool all = false;
    bool rules = false;
    bool noSearch = false;
    std::vector<std::string> reserve;
    std::string against;
    std::string project;
    std::string stamp;
    std::string depfile;
};

// A passing check's stamp, and the depfile naming it with what the check read.
bool RecordPass(const CCheckOptions& options, const std::list<CTimEntry>& entries) {
    if (!options.stamp.empty() && !TouchStamp(options.stamp))
        return false;
    if (options.depfile.empty())
        return true;
    std::vector<std::string> dependencies = ProjectDependencies(options.project, entries);
    if (!options.against.empty() && options.against != kReferenceStandardInput)
        dependencies.push_back(options.against);
    return WriteDepfile(options.depfile, {options.stamp}, dependencies);
}

// Each entry's words that differ from the reference, in project order; empty without one.
using CDifferences = std::vector<CReferenceDifferences>;

CDifferences CompareEntries(const std::list<CTimEntry>& entries, const CVramReference* reference) {
    CDifferences differences;
    if (reference)
        for (const CTimEntry& entry : entries)
            differences.push_back(CompareWithReference(entry, *reference));
    return differences;
}

// The findings a run asks for: every rule with --rules, the reserved areas whenever given.
std::vector<CVramFinding> FindingsFor(const CCheckOptions& options, const std::list<CTimEntry>& entries) {
    std::vector<CRect> reserved;
    for (const std::string& text : options.reserve)
        reserved.push_back(*ParseArea(text));
    std::vector<CVramFinding> findings = CheckVramRules(entries, reserved);
    if (!options.rules)
        std::erase_if(findings, [](const CVramFinding& f) { return f.rule != "reserved"; });
    return findings;
}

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
std::vector<COverlappingPair> FindOverlappingPairs(const COverlapIndex& overlaps) {
    std::vector<COverlappingPair> pairs;
    for (const auto& [first, second] : overlaps.MeetingPairs())
        pairs.push_back({first, second, MeetingNames(FindBlockMeetings(*first, *second))});
    return pairs;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

void PrintLines(const std::list<CTimEntry>& entries, const COverlapIndex& overlaps,
                const std::vector<COverlappingPair>& pairs, const std::vector<CVramFinding>& findings,
                bool allPairs, const CDifferences& differences) {
    size_t index = 0;
    for (const CTimEntry& entry : entries) {
        std::string counts;
        if (!differences.empty()) {
            const CReferenceDifferences& d = differences[index];
            counts = "\t" + std::to_string(d.pixelWords) + "\t" +
                     (entry.HasClut() ? std::to_string(d.clutWords) : "---");
        }
        std::printf("%s\t%s%s\n", EntryInfoLine(entry).c_str(),
                    overlaps.HasOverlap(&entry) ? "overlap" : "ok", counts.c_str());
        ++index;
    }
    const size_t listed = allPairs ? pairs.size() : std::min(pairs.size(), kPairsListed);
    for (size_t i = 0; i < listed; ++i)
        std::printf("%s\t%s\t%s\n", TabField(pairs[i].a->path).c_str(), TabField(pairs[i].b->path).c_str(),
                    Joined(pairs[i].blocks).c_str());
    if (listed < pairs.size())
        std::printf("%zu more overlapping pairs (--all lists every pair)\n", pairs.size() - listed);
    for (const CVramFinding& f : findings)
        std::printf("%s\t%s\t%s\t%s\n", TabField(f.entry->path).c_str(), f.block.c_str(), f.rule.c_str(),
                    f.message.c_str());
}

void PrintJson(const std::list<CTimEntry>& entries, const COverlapIndex& overlaps,
               const std::vector<COverlappingPair>& pairs, const std::vector<CVramFinding>* findings,
               const CDifferences& differences) {
    Json report = {{"entries", Json::array()}, {"overlaps", Json::array()}};
    size_t index = 0;
    for (const CTimEntry& entry : entries) {
        Json item = EntryJson(entry);
        item["overlap"] = overlaps.HasOverlap(&entry);
        if (!differences.empty()) {
            item["pixelWordsDiffering"] = differences[index].pixelWords;
            if (entry.HasClut())
                item["clutWordsDiffering"] = differences[index].clutWords;
        }
        report["entries"].push_back(std::move(item));
        ++index;
    }
    for (const COverlappingPair& pair : pairs) {
        Json item = Json::object();
        AddPath(item, "a", pair.a->path);
        AddPath(item, "b", pair.b->path);
        item["blocks"] = pair.blocks;
        report["overlaps"].push_back(std::move(item));
    }
    if (findings) {
        report["findings"] = Json::array();
        for (const CVramFinding& f : *findings) {
            Json item = Json::object();
            AddPath(item, "path", f.entry->path);
            item.update({{"block", f.block}, {"rule", f.rule}, {"message", f.message}});
            report["findings"].push_back(std::move(item));
        }
    }
    std::printf("%s\n", JsonText(report).c_str());
}

int RunCheck(const CCheckOptions& options) {
    // A dump that cannot be read is refused before the project is opened.
    CVramReference reference;
    if (!options.against.empty()) {
        std::string reason;
        if (!ReadVramReference(options.against, reference, &reason)) {
            PrintFileError(options.against, reason);
            return kExitUsage;
        }
    }
    CCliMessageBox messages;
    CScopedMessageBox installed(messages);
    CCliProject project(!options.noSearch);
    if (!project.Open(options.project, messages))
        return kExitUsage;
    const COverlapIndex& overlaps = project.Overlaps();
    const std::vector<COverlappingPair> pairs = FindOverlappingPairs(overlaps);
    const bool checksRules = options.rules || !options.reserve.empty();
    const std::vector<CVramFinding> findings = FindingsFor(options, project.Entries());
    const CDifferences differences =
        CompareEntries(project.Entries(), options.against.empty() ? nullptr : &reference);
    if (options.json)
        PrintJson(project.Entries(), overlaps, pairs, checksRules ? &findings : nullptr, differences);
    else
        PrintLines(project.Entries(), overlaps, pairs, findings, options.all, differences);
    const bool matches = std::none_of(differences.begin(), differences.end(),
                                      [](const CReferenceDifferences& d) { return d.Any(); });
    if (!pairs.empty() || !findings.empty() || !matches || project.ImagesNotLoaded() > 0)
        return kExitFileFailed;
    return RecordPass(options, project.Entries()) ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddCheckCommand(CLI::App& parent) {
    auto options = std::make_shared<CCheckOptions>();
    CLI::App* app = parent.add_subcommand(
        "check",
        std::string("Check a project's VRAM layout. PROJECT is opened as the Open command does; the "
                    "output is one line per entry (the columns of info, then \"overlap\" or \"ok\"), "
                    "then one line per overlapping pair (both paths and the blocks that meet, such as "
                    "pixels/pixels or CLUT/CLUT). Overlaps, broken rules and images that do not load "
                    "give exit code 1. ") +
            kTabFieldHelp);
    app->add_flag("--json", options->json,
                  std::string("Print one JSON object with \"entries\" (each with \"overlap\") and "
                              "\"overlaps\". ") +
                      kJsonPathHelp);
    app->add_flag("--all", options->all,
                  "List every overlapping pair; without it the text lists the first " +
                      std::to_string(kPairsListed) + " and says how many more there are (--json lists all)");
    app->add_flag(
        "--rules", options->rules,
        "Also check the console's rules: blocks inside the 1024 x 512 VRAM, CLUT X a multiple of 16, "
        "every texture addressable from one texture page (not 24-bit images: the GPU samples 4-, 8- "
        "and 15-bit textures only, a 24-bit image is only ever displayed); one line per finding (path, "
        "block, rule, reason), and \"findings\" in --json. Every row of a CLUT block counts; images "
        "without a CLUT block have no CLUT to check");
    app->add_option("--reserve", options->reserve,
                    "X,Y,W,H: an area no block may meet, such as a display buffer (repeatable)")
        ->allow_extra_args(false)
        ->check([](const std::string& text) { return ParseArea(text) ? std::string() : "expected X,Y,W,H"; });
    app->add_option(
           "--against", options->against,
           "Compare every image with the console's VRAM as an emulator saved it: a raw 1 MiB dump, a 1024 x "
           "512 "
           "PNG of it, or a save state, told apart by their content; - is standard input (at most 32 MiB). "
           "Each "
           "entry's line gets two more columns, the words of its pixels and of its CLUT (\"---\" without "
           "one) "
           "that differ, and its JSON object \"pixelWordsDiffering\" and \"clutWordsDiffering\"; any "
           "difference gives exit code 1. A PNG cannot hold bit 15 (STP), so it is left out of the "
           "comparison")
        ->type_name("DUMP");
    AddNoSearchFlag(*app, options->noSearch);
    CLI::Option* stamp =
        app->add_option("--stamp", options->stamp,
                        "After a check that passes (exit code 0), create FILE or give it the current time, "
                        "as the output a build tool can tell the check has run by")
            ->type_name("FILE");
    AddDepfileOption(*app, options->depfile, "the --stamp file",
                     "the project file, every image as it was opened and the --against dump")
        ->needs(stamp);
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    return {app, [options] { return RunCheck(*options); }};
}
