/*
 * Moves the blocks of a project to places that obey the VRAM rules and rewrites the TIM files this
 * changes. RunArrange opens the project, takes a snapshot of its blocks, lets ArrangeVram compute
 * new places, and compares the two snapshots to get the moves. Notes and moves are printed before
 * anything is written. The project's entries take their new places in memory first; then the files
 * are staged in one batch and committed together, and the project file is saved last. The vectors
 * of entries, old items and new items share one index, the entry's position in the project's list.
 */
#include "Arrange.h"
#include "AtomicFileBatch.h"
#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliProject.h"
#include "CliSupport.h"
#include "EntryReport.h"
#include "LayoutProblem.h"
#include "ReservedPresets.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TimEntry.h"
#include "VramRules.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Filled in by CLI11 while it parses the command line, and read by RunArrange afterwards. The
// initial values are what a run without the flags gets.
struct CArrangeCliOptions {
    std::string project;
    bool all = false;
    std::vector<std::string> reserve;
    bool convertBmp = false;
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    bool force = false;
};

// One block's change of place. An entry whose pixels and CLUT both move has two of these. The
// entry is borrowed from the project's list, so a move must not outlive the project.
struct CMove {
    const CTimEntry* entry;
    EArrangeBlock block;
    CRect from;
    CRect to;
};

// Gives the top left corner only, as in "320,0"; the size of the block is not shown.
std::string PointText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top);
}

Json PointJson(const CRect& r) {
    return Json{{"x", r.left}, {"y", r.top}};
}

// The path of the TIM file a BMP or PNG entry becomes: beside it, with its extension replaced.
std::string TimPathOf(const std::string& path) {
    // The last dot starts an extension only when it comes after the last slash. "art.v2/face.png"
    // becomes "art.v2/face.tim", but "art.v2/face" has its dot in the folder name and so becomes
    // "art.v2/face.tim" by appending.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".tim";
}

// Compares the snapshots item by item, so all three vectors must be in the same order and equally
// long. The result follows project order, with an entry's pixels before its CLUT.
std::vector<CMove> MovesOf(const std::vector<const CTimEntry*>& entries,
                           const std::vector<CArrangeItem>& before, const std::vector<CArrangeItem>& after) {
    std::vector<CMove> moves;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (after[i].pixels != before[i].pixels)
            moves.push_back({entries[i], EArrangeBlock::Pixels, before[i].pixels, after[i].pixels});
        // The CLUT rectangle is compared only for an item that has one, so that an image without a
        // CLUT never reports a CLUT move.
        if (after[i].hasClut && after[i].clut != before[i].clut)
            moves.push_back({entries[i], EArrangeBlock::Clut, before[i].clut, after[i].clut});
    }
    return moves;
}

// The rule a block that found no place breaks where it was left: the first one `check --rules`
// names for it, else overlap (with --all a block that broke nothing may find every place taken).
std::string UnplacedRule(const std::vector<CVramFinding>& findings, const CTimEntry& entry,
                         EArrangeBlock block) {
    // Entries are matched by address, not by path, so the findings must come from the same list
    // the entry belongs to. The block is matched by its printed name, which ties ArrangeBlockName
    // to the names CheckVramRules uses.
    for (const CVramFinding& f : findings)
        if (f.entry == &entry && f.block == ArrangeBlockName(block))
            return f.rule;
    return "overlap";
}

// One stderr line per note: a block without a place fails the command, one too large for a
// texture page is placed and only warned of.
void PrintNotes(const std::list<CTimEntry>& list, const std::vector<const CTimEntry*>& entries,
                const std::vector<CArrangeNote>& notes, const std::vector<CRect>& reserved) {
    if (notes.empty())
        return;
    // The rules are checked on the list as it is now, which is why RunArrange calls this before
    // MoveEntries: the rule named is then the one broken at the old place. With no notes the check
    // is skipped altogether.
    const std::vector<CVramFinding> findings = CheckVramRules(list, reserved);
    for (const CArrangeNote& note : notes) {
        const CTimEntry& entry = *entries[note.item];
        const bool unplaced = note.kind == EArrangeNoteKind::NoFreePlace;
        // A block without a place is an error under the rule it breaks; the other kind of note is
        // a warning under "texture-page". For the exit code only the first kind counts, by way of
        // AllPlaced.
        PrintLayoutProblem(unplaced ? EProblemSeverity::Error : EProblemSeverity::Warning, entry.path,
                           unplaced ? UnplacedRule(findings, entry, note.block) : "texture-page",
                           std::string(ArrangeBlockName(note.block)) + ": " + ArrangeNoteText(note.kind));
    }
}

// What a run found and did, for the JSON report.
struct CReport {
    // Moves and notes point at entries of the project, while the converted and written paths are
    // copies that stay as they were when recorded.
    std::vector<CMove> moves;
    std::vector<std::pair<const CTimEntry*, CArrangeNote>> notes;
    std::vector<std::pair<std::string, std::string>> converted; // image path, TIM path
    std::vector<std::string> written;
};

void PrintJson(const CReport& report) {
    // The five arrays are created up front, so a reader finds each key even when nothing was
    // moved, converted or written.
    Json out = {{"moves", Json::array()},
                {"warnings", Json::array()},
                {"unplaced", Json::array()},
                {"converted", Json::array()},
                {"written", Json::array()}};
    for (const CMove& move : report.moves) {
        Json item = Json::object();
        AddPath(item, "path", move.entry->path);
        item.update({{"block", ArrangeBlockName(move.block)},
                     {"from", PointJson(move.from)},
                     {"to", PointJson(move.to)}});
        out["moves"].push_back(std::move(item));
    }
    for (const auto& [entry, note] : report.notes) {
        Json item = Json::object();
        AddPath(item, "path", entry->path);
        item.update({{"block", ArrangeBlockName(note.block)}, {"reason", ArrangeNoteText(note.kind)}});
        // One list of notes is split over two keys here: NoFreePlace goes to "unplaced", any other
        // kind to "warnings".
        out[note.kind == EArrangeNoteKind::NoFreePlace ? "unplaced" : "warnings"].push_back(std::move(item));
    }
    for (const auto& [image, tim] : report.converted) {
        Json item = Json::object();
        AddPath(item, "path", image);
        AddPath(item, "tim", tim);
        out["converted"].push_back(std::move(item));
    }
    for (const std::string& path : report.written) {
        Json item = Json::object();
        AddPath(item, "path", path);
        out["written"].push_back(std::move(item));
    }
    std::printf("%s\n", JsonText(out).c_str());
}

// Returns kExitUsage when the project does not open or holds images it may not convert, and
// kExitFileFailed when an image did not load, a block found no place or a write failed. These
// first refusals return before the JSON report, so they print none.
int RunArrange(const CArrangeCliOptions& options) {
    CCliMessageBox messages(IDNO, options.force);
    CScopedMessageBox installed(messages);
    CCliProject project;
    project.SetQuiet(options.quiet);
    if (!project.Open(options.project, messages))
        return kExitUsage;
    // The size of an image that did not load is not known here, so other blocks could be placed
    // over it unnoticed.
    if (project.ImagesNotLoaded() > 0) {
        PrintError("nothing was written: the project's images must all load to be arranged");
        return kExitFileFailed;
    }

    // A project file names images only, so a BMP or PNG entry keeps its place only as a TIM file.
    std::string images;
    // Collects the names of all such entries, as in "a.bmp, b.png", so that one message names them
    // together. They count even if arranging would not move them.
    for (const CTimEntry& entry : project.Entries())
        if (ImageFormatOf(entry.path) != EImageFormat::Tim)
            images += (images.empty() ? "" : ", ") + entry.path;
    if (!images.empty() && !options.convertBmp) {
        PrintError(
            "BMP and PNG images cannot keep a VRAM position (--convert-bmp makes TIM files of them): " +
            images);
        return kExitUsage;
    }

    CArrangeOptions arrangeOptions;
    arrangeOptions.mode = options.all ? EArrangeMode::All : EArrangeMode::Fix;
    // Dereferencing without a test relies on the check attached to --reserve, which has already
    // refused text that ParseArea cannot read.
    for (const std::string& text : options.reserve)
        arrangeOptions.reserved.push_back(*ParseArea(text));
    std::vector<const CTimEntry*> entries;
    for (const CTimEntry& entry : project.Entries())
        entries.push_back(&entry);
    // The state before the run, kept apart from the project so that old and new places can still
    // be compared after MoveEntries has changed the entries.
    const std::vector<CArrangeItem> before = ArrangeItemsOf(project.Entries());
    const CArrangement arrangement = ArrangeVram(before, arrangeOptions);

    CReport report;
    report.moves = MovesOf(entries, before, arrangement.items);
    for (const CArrangeNote& note : arrangement.notes)
        report.notes.emplace_back(entries[note.item], note);
    // Notes go out whatever --quiet and --json say; the move lines below are left out by either.
    PrintNotes(project.Entries(), entries, arrangement.notes, arrangeOptions.reserved);
    const bool printsMoves = !options.json && !options.quiet;
    if (printsMoves)
        for (const CMove& move : report.moves)
            std::printf("%s: %s %s -> %s\n", move.entry->path.c_str(), ArrangeBlockName(move.block),
                        PointText(move.from).c_str(), PointText(move.to).c_str());

    const bool placed = arrangement.AllPlaced();
    if (!placed)
        PrintError("nothing was written: some blocks found no free place in VRAM");
    bool writesFailed = false;
    // A dry run skips the whole block, so "written" and "converted" stay empty and the exit code
    // depends only on whether the blocks found places.
    if (placed && !options.dryRun) {
        // Tells which TIM files need rewriting. Entry i counts as moved when either of its
        // rectangles differs between the snapshots.
        std::vector<bool> moved(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            moved[i] = arrangement.items[i].pixels != before[i].pixels ||
                       arrangement.items[i].clut != before[i].clut;
        // This has to come before the writes, because WriteTimBeside below is handed the entry
        // itself, which must hold its new place by then.
        project.MoveEntries(ArrangedPlaces(project.Entries(), arrangement.items),
                            std::string(LoadString(IDS_STEP_ARRANGE)));
        // The new layout is one whole: a part of it written would leave blocks meeting, so the
        // files are written together, all or none, with one wait for the disk.
        CKorvexDoc::CBesideWrites run(project.Entries());
        CAtomicFileBatch& batch = run.batch;
        std::vector<std::tuple<const CTimEntry*, size_t, std::string>> joined; // entry, member, target
        size_t i = 0;
        for (const CTimEntry& entry : project.Entries()) {
            const bool image = ImageFormatOf(entry.path) != EImageFormat::Tim;
            if (image || moved[i]) {
                // A TIM entry is rewritten where it is, while "face.bmp" goes to "face.tim". An
                // image is written even if it did not move, since the project file needs a TIM
                // file to name.
                const std::string target = image ? TimPathOf(entry.path) : entry.path;
                std::string reason;
                // Taken before the write, because the size of the batch is the index the next
                // member gets: with two members already staged, this file becomes member 2.
                const size_t member = batch.Size();
                const CKorvexDoc::EBesideWrite result = project.WriteTimBeside(entry, target, reason, run);
                if (result == CKorvexDoc::EBesideWrite::Written) {
                    joined.emplace_back(&entry, member, target);
                } else {
                    // A refused replacement has been reported as such.
                    if (result == CKorvexDoc::EBesideWrite::Failed)
                        PrintFileError(target, reason);
                    // The loop goes on after a failure so that one run reports the trouble with
                    // each file, although nothing will be committed any more.
                    writesFailed = true;
                }
            }
            // Counts every entry, written or not; otherwise moved[i] would belong to another
            // entry.
            ++i;
        }
        if (writesFailed) {
            batch.Discard();
        } else if (!batch.Commit(CAtomicFileBatch::EMode::AllOrNothing)) {
            for (const CAtomicFileBatch::CFailure& failure : batch.CommitFailures())
                PrintFileError(failure.path, failure.reason);
            writesFailed = true;
        }
        // Asks each member whether it was committed instead of going by writesFailed, so that the
        // report names what is really on disk even after a failed commit.
        for (const auto& [entry, member, target] : joined) {
            if (!batch.Member(member).Committed())
                continue;
            report.written.push_back(target);
            if (ImageFormatOf(entry->path) != EImageFormat::Tim) {
                // The image's path is copied before TakeConvertedFile is given the entry, so the
                // report keeps the name the image had.
                report.converted.emplace_back(entry->path, target);
                project.TakeConvertedFile(*entry, target);
            }
        }
        if (writesFailed)
            PrintError(report.written.empty()
                           ? "nothing was written: the files named above could not be written"
                           : "the files named above could not be written, after others had been");
        // Moved TIM files keep their names, so the project file changes only after a conversion.
        // It is saved last, and only when no write failed, so that it does not name TIM files that
        // were never committed.
        if (!report.converted.empty() && !writesFailed) {
            if (project.OnSaveDocument(options.project))
                report.written.push_back(options.project);
            else
                writesFailed = true;
        }
        if (printsMoves)
            for (const auto& [image, tim] : report.converted)
                std::printf("%s: converted to %s\n", image.c_str(), tim.c_str());
    }
    // Reached after a dry run, an unplaced block or a failed write as well, so the report then
    // shows what was planned beside what was written.
    if (options.json)
        PrintJson(report);
    return placed && !writesFailed ? kExitOk : kExitFileFailed;
}

} // namespace

// CLI11 keeps references to the option fields and fills them in after this function has returned.
// The shared pointer held by the returned callback keeps them alive until the command runs.
CCliCommand AddArrangeCommand(CLI::App& parent) {
    auto options = std::make_shared<CArrangeCliOptions>();
    CLI::App* app = parent.add_subcommand(
        "arrange",
        "Place every block of a project in VRAM by the console's rules. Afterwards 'check --rules' with the "
        "same reserved areas finds nothing: no two blocks meet, every block lies inside VRAM, every CLUT X "
        "is a multiple of 16 and every texture can be addressed from one texture page. Each move is "
        "printed (\"PATH: pixels 320,0 -> 384,0\", or clut) and the TIM files that moved are rewritten in "
        "place. A block too large for one texture page is placed without overlaps and named on standard "
        "error as a compiler names a file (\"PATH: warning: texture-page: pixels: ...\"); a block that "
        "finds no free place is named so as an error, with the rule it breaks where it lies (or "
        "overlap). When a block finds no free place, an image does not load or one of the files cannot be "
        "written (it is named with the reason), nothing is written (exit code 1).");
    app->add_option("PROJECT", options->project, "Project file (.kpj)")->required();
    app->add_flag("--all", options->all,
                  "Place every block afresh, largest first, for the tightest layout; without it only blocks "
                  "that break a rule move (of two that meet, the later in project order)");
    // Without allow_extra_args(false) a vector option takes further arguments too, and "--reserve
    // 0,0,320,240 game.kpj" would lose its project to the list. A CLI11 check passes by returning
    // an empty string; any other text is the error message.
    app->add_option("--reserve", options->reserve,
                    "X,Y,W,H: an area no block may meet, such as a display buffer (repeatable)")
        ->allow_extra_args(false)
        ->check([](const std::string& text) { return ParseArea(text) ? std::string() : "expected X,Y,W,H"; });
    app->add_flag("--convert-bmp", options->convertBmp,
                  "Write BMP and PNG entries as TIM files beside them, at their new places, and make the "
                  "project file name those; without it a project holding them is refused (exit code 2)");
    app->add_flag("--force", options->force,
                  "With --convert-bmp, also replace files beside the images that are not TIM images (a TIM "
                  "file there is rewritten, keeping the images after its first one)");
    app->add_flag("--dry-run", options->dryRun, "Print the moves and write nothing");
    app->add_flag(
        "--quiet", options->quiet,
        "Print no moves or conversions: only the lines naming blocks (without a place, or too large for a "
        "page) and what could not be written");
    // excludes looks "--quiet" up by name among the options already added, so that flag has to be
    // registered before this one.
    app->add_flag("--json", options->json,
                  std::string("Print one JSON object with \"moves\" (path, block, from, to), \"warnings\", "
                              "\"unplaced\", \"converted\" and \"written\". ") +
                      kJsonPathHelp)
        ->excludes("--quiet");
    return {app, [options] { return RunArrange(*options); }};
}
