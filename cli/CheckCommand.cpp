/*
 * Checks a project's VRAM layout and reports images that did not load, broken rules, overlapping
 * pairs and differences from a VRAM dump. RunCheck reads the dump, opens the project and gathers
 * all findings in one CCheckResults, which the printing functions only read. Problems go to
 * standard error in each output mode; rows or one JSON object go to standard output. The exit code
 * comes from the complete results, not from the shortened list of pairs, and only a passing check
 * leaves a stamp and a depfile.
 */
#include "BuildToolFiles.h"
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliOptions.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "LayoutProblem.h"
#include "MessageBox.h"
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
#include <unordered_map>
#include <vector>

namespace {

// Thousands of copies of one image overlap in millions of pairs; the text and standard error
// list these many unless asked for all.
constexpr size_t kPairsListed = 1000;

// The rule of the stderr line of an image whose words differ from the VRAM dump.
constexpr const char* kReferenceRule = "reference";

// An empty string in against, stamp or depfile means the option was not given.
struct CCheckOptions {
    bool json = false;
    bool quiet = false;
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
    // Called only after a check has passed. It returns false when the stamp or the depfile cannot
    // be written, which turns the passing run into exit code 1.
    if (!options.stamp.empty() && !TouchStamp(options.stamp))
        return false;
    if (options.depfile.empty())
        return true;
    std::vector<std::string> dependencies = ProjectDependencies(options.project, entries);
    // Standard input is left out because it is not a file whose age a build tool could compare.
    if (!options.against.empty() && options.against != kReferenceStandardInput)
        dependencies.push_back(options.against);
    return WriteDepfile(options.depfile, {options.stamp}, dependencies);
}

// Each entry's words that differ from the reference, in project order; empty without one.
using CDifferences = std::vector<CReferenceDifferences>;

// The result runs parallel to the entries, one element per loaded entry, and readers pair the two
// by position. A null reference gives an empty vector, which they test before indexing.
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
    // The check attached to --reserve has already refused text that does not parse, so the result
    // can be dereferenced untested.
    for (const std::string& text : options.reserve)
        reserved.push_back(*ParseArea(text));
    std::vector<CVramFinding> findings = CheckVramRules(entries, reserved);
    // CheckVramRules checks the console's rules together with the reserved areas. Without --rules
    // everything but "reserved" is dropped again, so --reserve works on its own.
    if (!options.rules)
        std::erase_if(findings, [](const CVramFinding& f) { return f.rule != "reserved"; });
    return findings;
}

// How two entries' blocks meet, by name ("pixels/CLUT": the first entry's block, then the
// second's), and as the later entry's stderr line tells it.
struct CMeetingKind {
    // Pointer to the flag in CBlockMeetings that tells whether this kind of meeting occurs, so
    // that one loop over the table can test all kinds. The name puts the first entry's block
    // first, while the sentence starts from the second's: "pixels/CLUT" reads "its CLUT meets the
    // pixels of ".
    bool CBlockMeetings::*met;
    const char* name;
    const char* seenFromTheSecond;
};
// The order of the rows is the order in which the kinds appear in the overlap rows, the JSON and
// the messages. Each sentence ends in a space because the other entry's path is appended to it.
constexpr CMeetingKind kMeetingKinds[] = {
    {&CBlockMeetings::pixelsPixels, "pixels/pixels", "its pixels meet the pixels of "},
    {&CBlockMeetings::pixelsClut, "pixels/CLUT", "its CLUT meets the pixels of "},
    {&CBlockMeetings::clutPixels, "CLUT/pixels", "its pixels meet the CLUT of "},
    {&CBlockMeetings::clutClut, "CLUT/CLUT", "its CLUT meets the CLUT of "},
};

// Two entries of the project's list, borrowed, whose blocks meet in at least one way; a is the
// earlier one, and problem lines are filed under b.
struct COverlappingPair {
    const CTimEntry* a;
    const CTimEntry* b;
    CBlockMeetings meetings;

    std::vector<std::string> BlockNames() const {
        std::vector<std::string> names;
        for (const CMeetingKind& kind : kMeetingKinds)
            if (meetings.*kind.met)
                names.emplace_back(kind.name);
        return names;
    }
};

// Every pair once, in project order.
std::vector<COverlappingPair> FindOverlappingPairs(const COverlapIndex& overlaps) {
    std::vector<COverlappingPair> pairs;
    // The index supplies only which entries meet; FindBlockMeetings then works out which of their
    // blocks do.
    for (const auto& [first, second] : overlaps.MeetingPairs())
        pairs.push_back({first, second, FindBlockMeetings(*first, *second)});
    return pairs;
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    // The separator goes in only once there is text, so none stands at the front and an empty list
    // gives an empty string.
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

// The pairs the text and standard error list.
size_t PairsListed(const std::vector<COverlappingPair>& pairs, bool allPairs) {
    // With 1500 pairs this gives 1000 unless all are asked for, and PrintProblems then mentions
    // the other 500. Rows and standard error both use it, so they stop at the same pair.
    return allPairs ? pairs.size() : std::min(pairs.size(), kPairsListed);
}

// What one run found and compared.
struct CCheckResults {
    // The first three members refer to data inside the project, and the pairs and findings point
    // at its entries, so the project must outlive the results and its list must not change
    // meanwhile.
    const std::list<CTimEntry>& entries;
    const std::vector<CCliProject::CSkippedImage>& skipped;
    const COverlapIndex& overlaps;
    std::vector<COverlappingPair> pairs;
    std::vector<CVramFinding> findings;
    CDifferences differences; // empty without --against
};

// The first rule each entry breaks, in the order of the rule rows.
std::unordered_map<const CTimEntry*, std::string>
FirstRulesBroken(const std::vector<CVramFinding>& findings) {
    std::unordered_map<const CTimEntry*, std::string> first;
    // emplace leaves an existing key alone, so the first finding for an entry wins and later ones
    // do not replace it.
    for (const CVramFinding& f : findings)
        first.emplace(f.entry, f.rule);
    return first;
}

// The worst of what was found about a loaded entry: the first rule it breaks, else "overlap",
// else "ok". Only an image that did not load is worse ("missing"): nothing else can be known
// of it. A broken rule outranks an overlap because the console cannot use the block at all
// where it lies.
std::string StatusOf(const CTimEntry& entry,
                     const std::unordered_map<const CTimEntry*, std::string>& firstRules,
                     const COverlapIndex& overlaps) {
    const auto broken = firstRules.find(&entry);
    if (broken != firstRules.end())
        return broken->second;
    return overlaps.HasOverlap(&entry) ? "overlap" : "ok";
}

// An image that did not load has a row like the others, so that a reader finds every entry;
// nothing but its path is known.
std::string MissingEntryLine(const CCliProject::CSkippedImage& image, bool compared) {
    // Has to follow EntryInfoLine: if that gains or loses a column, the status of missing images
    // would land in a different column from that of loaded ones. As it is, a row has "entry", the
    // path, 11 placeholders and "missing", 14 fields, or 16 when a dump was compared.
    constexpr int kValueColumns = 11; // EntryInfoLine's columns after the path
    std::string line = "entry\t" + TabField(image.path);
    for (int column = 0; column < kValueColumns; ++column)
        line += "\t---";
    return line + "\tmissing" + (compared ? "\t---\t---" : "");
}

void PrintLines(const CCheckResults& results, bool allPairs) {
    const bool compared = !results.differences.empty();
    // The skipped images come in project order, so one pass over them places each in its row.
    auto nextMissing = results.skipped.begin();
    // Prints the images that belong before the loaded entry at this position. Several may share
    // one: two images skipped at position 1 both come out after entry 0 and before entry 1. The
    // iterator only moves forward, so positions must be asked for in rising order.
    const auto printMissingAt = [&](size_t position) {
        for (; nextMissing != results.skipped.end() && nextMissing->position == position; ++nextMissing)
            std::printf("%s\n", MissingEntryLine(*nextMissing, compared).c_str());
    };
    const auto firstRules = FirstRulesBroken(results.findings);
    size_t index = 0;
    for (const CTimEntry& entry : results.entries) {
        printMissingAt(index);
        std::string counts;
        // The CLUT column tells "---", an image without a CLUT, from 0, a CLUT that matches the
        // dump.
        if (compared) {
            const CReferenceDifferences& d = results.differences[index];
            counts = "\t" + std::to_string(d.pixelWords) + "\t" +
                     (entry.HasClut() ? std::to_string(d.clutWords) : "---");
        }
        std::printf("entry\t%s\t%s%s\n", EntryInfoLine(entry).c_str(),
                    StatusOf(entry, firstRules, results.overlaps).c_str(), counts.c_str());
        ++index;
    }
    // After the loop the index equals the number of loaded entries, so this prints the images
    // skipped after the last of them.
    printMissingAt(index);
    const std::vector<COverlappingPair>& pairs = results.pairs;
    for (size_t i = 0; i < PairsListed(pairs, allPairs); ++i)
        std::printf("overlap\t%s\t%s\t%s\n", TabField(pairs[i].a->path).c_str(),
                    TabField(pairs[i].b->path).c_str(), Joined(pairs[i].BlockNames(), ",").c_str());
    for (const CVramFinding& f : results.findings)
        std::printf("rule\t%s\t%s\t%s\t%s\n", TabField(f.entry->path).c_str(), f.block.c_str(),
                    f.rule.c_str(), f.message.c_str());
}

// Some reasons are only the predicate of a sentence and need a subject; the others are printed as
// they are.
std::string MissingMessage(const std::string& reason) {
    return SaysWhatTheFileIs(reason) ? "the file " + reason : reason;
}

// Joins one clause per kind of meeting, so a pair that meets twice still gets a single line, such
// as "its pixels meet the pixels of a.tim; its CLUT meets the pixels of a.tim".
std::string OverlapMessage(const COverlappingPair& pair) {
    std::vector<std::string> parts;
    for (const CMeetingKind& kind : kMeetingKinds)
        if (pair.meetings.*kind.met)
            parts.push_back(kind.seenFromTheSecond + TabField(pair.a->path));
    return Joined(parts, "; ");
}

// Both counts are given even if one is zero, for example "3 of its pixel words and 0 of its CLUT
// words differ from dump.bin".
std::string DifferenceMessage(const CTimEntry& entry, const CReferenceDifferences& d,
                              const std::string& dump) {
    std::string message = std::to_string(d.pixelWords) + " of its pixel words";
    if (entry.HasClut())
        message += " and " + std::to_string(d.clutWords) + " of its CLUT words";
    return message + " differ from " + TabField(dump);
}

// One line per problem, in the order of the text: images that did not load, broken rules,
// differences from the dump, then the pairs the text lists.
void PrintProblems(const CCheckResults& results, const CCheckOptions& options) {
    for (const CCliProject::CSkippedImage& image : results.skipped)
        PrintLayoutProblem(EProblemSeverity::Error, image.path, "missing", MissingMessage(image.reason));
    for (const CVramFinding& f : results.findings)
        PrintLayoutProblem(EProblemSeverity::Error, f.entry->path, f.rule, f.block + ": " + f.message);
    // Steps once per entry, with or without a difference, to stay level with the differences. The
    // emptiness test comes first because without a dump there is nothing to index.
    size_t index = 0;
    for (const CTimEntry& entry : results.entries) {
        if (!results.differences.empty() && results.differences[index].Any())
            PrintLayoutProblem(EProblemSeverity::Error, entry.path, kReferenceRule,
                               DifferenceMessage(entry, results.differences[index], options.against));
        ++index;
    }
    const std::vector<COverlappingPair>& pairs = results.pairs;
    const size_t listed = PairsListed(pairs, options.all);
    for (size_t i = 0; i < listed; ++i)
        PrintLayoutProblem(EProblemSeverity::Error, pairs[i].b->path, "overlap", OverlapMessage(pairs[i]));
    // The number left out is always stated, so a shortened list cannot be taken for the whole.
    if (listed < pairs.size())
        PrintError(std::to_string(pairs.size() - listed) +
                   " more overlapping pairs (--all lists every pair)");
}

// Lists each overlapping pair without the limit that applies to the text rows.
void PrintJson(const CCheckResults& results, bool checksRules) {
    const CDifferences& differences = results.differences;
    Json report = {{"entries", Json::array()}, {"overlaps", Json::array()}};
    size_t index = 0;
    for (const CTimEntry& entry : results.entries) {
        Json item = EntryJson(entry);
        item["overlap"] = results.overlaps.HasOverlap(&entry);
        // The two count keys appear only when a dump was compared, and the CLUT one only for an
        // image that has a CLUT, where the rows print "---" instead.
        if (!differences.empty()) {
            item["pixelWordsDiffering"] = differences[index].pixelWords;
            if (entry.HasClut())
                item["clutWordsDiffering"] = differences[index].clutWords;
        }
        report["entries"].push_back(std::move(item));
        ++index;
    }
    for (const COverlappingPair& pair : results.pairs) {
        Json item = Json::object();
        AddPath(item, "a", pair.a->path);
        AddPath(item, "b", pair.b->path);
        item["blocks"] = pair.BlockNames();
        report["overlaps"].push_back(std::move(item));
    }
    // The key is left out when no rule was checked, so a reader can tell that from an empty array,
    // which means nothing was found.
    if (checksRules) {
        report["findings"] = Json::array();
        for (const CVramFinding& f : results.findings) {
            Json item = Json::object();
            AddPath(item, "path", f.entry->path);
            item.update({{"block", f.block}, {"rule", f.rule}, {"message", f.message}});
            report["findings"].push_back(std::move(item));
        }
    }
    std::printf("%s\n", JsonText(report).c_str());
}

// A dump or project that cannot be read gives kExitUsage; problems found in a project that did
// open give kExitFileFailed.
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
    // The first argument is whether to search for images, hence the negated flag.
    // ESkippedImages::Kept is asked for because the results below list the images that did not
    // load, with position and reason.
    CCliProject project(!options.noSearch, CCliProject::ESkippedImages::Kept);
    project.SetQuiet(options.quiet);
    if (!project.Open(options.project, messages))
        return kExitUsage;
    // The members are initialized in the order they are declared. CompareEntries gets a null
    // pointer without --against, since the reference object exists but was never filled.
    const CCheckResults results{
        project.Entries(),
        project.SkippedImages(),
        project.Overlaps(),
        FindOverlappingPairs(project.Overlaps()),
        FindingsFor(options, project.Entries()),
        CompareEntries(project.Entries(), options.against.empty() ? nullptr : &reference)};
    PrintProblems(results, options);
    if (options.json)
        PrintJson(results, options.rules || !options.reserve.empty());
    else if (!options.quiet)
        PrintLines(results, options.all);
    // none_of is true for an empty range, so a run without a dump counts as matching.
    const bool matches = std::none_of(results.differences.begin(), results.differences.end(),
                                      [](const CReferenceDifferences& d) { return d.Any(); });
    // Tests the full lists, so neither the limit on listed pairs nor --quiet can change the
    // verdict.
    if (!results.pairs.empty() || !results.findings.empty() || !matches || project.ImagesNotLoaded() > 0)
        return kExitFileFailed;
    // Reached only when nothing was found. After a failed check the stamp keeps its old time, or
    // stays absent, so a build tool still sees the check as due.
    return RecordPass(options, project.Entries()) ? kExitOk : kExitFileFailed;
}

} // namespace

CCliCommand AddCheckCommand(CLI::App& parent) {
    // Shared with the returned callback, because CLI11 writes into these fields long after this
    // function has ended.
    auto options = std::make_shared<CCheckOptions>();
    CLI::App* app = parent.add_subcommand(
        "check",
        std::string(
            "Check a project's VRAM layout. PROJECT is opened as the Open command does. Every problem is "
            "one line on standard error as a compiler writes one about a file, \"PATH: error: RULE: "
            "MESSAGE\", where RULE is overlap (PATH the later entry of the pair, the other named in "
            "MESSAGE), a rule's name, missing for an image that does not load, or reference for an image "
            "that differs from --against's dump. The output is tab-separated rows whose first column says "
            "their kind: \"entry\" (the columns of info, then the entry's status: missing, else the first "
            "rule it breaks, else overlap, else ok), \"overlap\" (both paths and the blocks that meet, "
            "such as pixels/pixels or CLUT/CLUT) and \"rule\" (path, block, rule, reason). Overlaps, "
            "broken rules and images that do not load give exit code 1. ") +
            kTabFieldHelp);
    app->add_flag("--json", options->json,
                  std::string("Print one JSON object with \"entries\" (each with \"overlap\") and "
                              "\"overlaps\". ") +
                      kJsonPathHelp);
    // "--json" is looked up by name here, so it must already have been added; naming it before its
    // registration would throw.
    app->add_flag("--quiet", options->quiet,
                  "Print no rows: the exit code and the lines on standard error tell the result")
        ->excludes("--json");
    // The number in the help text is built from kPairsListed, so it stays right when the constant
    // changes.
    app->add_flag("--all", options->all,
                  "List every overlapping pair; without it the rows and standard error list the first " +
                      std::to_string(kPairsListed) +
                      " and standard error says how many more there are (--json lists all)");
    app->add_flag(
        "--rules", options->rules,
        "Also check the console's rules: blocks inside the 1024 x 512 VRAM, CLUT X a multiple of 16, "
        "every texture addressable from one texture page (not 24-bit images: the GPU samples 4-, 8- "
        "and 15-bit textures only, a 24-bit image is only ever displayed); one \"rule\" row per "
        "finding (path, block, rule: outside-vram, clut-x-align or texture-page, reason), and \"findings\" "
        "in --json. Every row of a CLUT block counts; images "
        "without a CLUT block have no CLUT to check");
    // Each --reserve takes exactly one value. Otherwise the vector option would also take the
    // arguments after it, the project file among them; several areas need the option repeated.
    app->add_option("--reserve", options->reserve,
                    "X,Y,W,H: an area no block may meet, such as a display buffer (repeatable); a block "
                    "that does breaks the rule reserved")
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
    // Kept in a variable because --depfile needs it: the depfile's rule has the stamp as its only
    // target, so one without the other is refused while parsing.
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
