#pragma once

#include "AtomicFileBatch.h"
#include "Document.h"
#include "Overlap.h"
#include "ProjectChange.h"
#include "ReferenceCutDialog.h"
#include "TimEntry.h"
#include "UndoHistory.h"
#include "VramBlock.h"
#include "VramReference.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class IListView;
class IMapView;

// The broad case a view is told of after a change; the CProjectChange sent with it says
// exactly what changed.
enum : long {
    // Entries added or removed, or moved by the keyboard or the information dialog.
    HINT_REBUILD = 0,
    // The same entries at the same places; palette or selection changed.
    HINT_REFRESH = 1,
    // Moved by a mouse drag whose result the map has already drawn.
    HINT_MOVED = 2,
};

// The first value of every project file.
constexpr int32_t PROJECT_FORMAT_TAG = 16;

// The project: its entries in project order, the selection, and the two views that show
// them. One object lives for the whole run and is reused by New and Open.
//
// Views, dialogs and commands read the entries, the selection and the history; they change
// them only through the document's functions below, each of which makes its change one step
// of the history and tells the views what changed.
class CKorvexDoc : public CDocument {
public:
    CKorvexDoc() = default;
    ~CKorvexDoc() override;

    // Every entry in project order. Elements never move while they are in the list: the
    // selection, the views, the dialogs and the history hold their addresses.
    const std::list<CTimEntry>& Entries() const { return m_timList; }
    // In the order of selection; the head is the selected entry.
    const std::list<const CTimEntry*>& Selection() const { return m_selList; }
    // Every change since New or Open, for Undo and Redo.
    const CUndoHistory& History() const { return m_history; }

    IMapView* m_pMapView = nullptr;
    IListView* m_pListView = nullptr;

    // The folder of the most recent confirmed import, for the next import's chooser.
    static std::string s_lastImportDir;

    // Whether a save stores image paths relative to the project file's folder (ImagePaths.h)
    // rather than full, for tools that read only full paths.
    bool m_relativeImagePaths = true;
    // Whether an open looks in the project's folder for images gone from their full stored
    // paths (FindMovedImage).
    bool m_searchMovedImages = true;
    // The paths of entries whose file has gone, or no longer loads, since it was loaded, each
    // with why ("File not found", or the reader's reason): the entry keeps its image, and the
    // list marks it until its file loads again.
    const std::map<std::string, std::string>& MissingFiles() const { return m_missingFiles; }
    // The file at `path` is missing for `reason`, or is back; the views are told when that
    // changes what they show.
    void SetFileMissing(const std::string& path, const std::string& reason);
    void SetFileFound(const std::string& path);
    // The time a run of arrow-key nudges is measured by; tests set it.
    std::function<std::chrono::steady_clock::time_point()> m_clock = [] {
        return std::chrono::steady_clock::now();
    };
    // Told of every image file the program has written (conversion on save, export), so that
    // a watcher of the files does not take the program's own writes for an editor's.
    std::function<void(const std::string& path)> m_onImageWritten;

    // The console's VRAM as an emulator saved it, shown under the map and compared with the
    // entries; null while none is loaded. It belongs to the run, not to the project: New and
    // Open keep it, and the project file never holds it.
    std::unique_ptr<CVramReference> m_reference;
    // The file it came from, or the address it was fetched from.
    std::string m_referenceSource;
    // The last file opened as a reference, for the chooser's start (kept in the settings).
    std::string m_lastReferencePath;
    // Whether the map shows it, and how opaque (25, 50, 75 or 100 per cent).
    bool m_showReference = false;
    int m_referenceOpacity = 50;
    // Whether each block shows the reference's words read the way the entry reads its own,
    // while the layer is shown.
    bool m_referenceDecoded = false;
    bool IsReferenceDecodedShown() const { return m_reference && m_showReference && m_referenceDecoded; }
    // Counts every change of the reference's words, for views that keep a picture of them.
    unsigned m_referenceGeneration = 0;

    // Reads the reference from `path`; a file that cannot be read shows why, naming it, and
    // the reference loaded before stays.
    bool OpenReferenceFile(const std::string& path);
    // Takes `reference` as the new one, shown, from `source`.
    void SetReference(CVramReference reference, const std::string& source);
    void CloseReference();
    // A texture taken out of the reference: asks what (the dialog starts from `request`), then
    // the file to write (TIM, PNG or BMP by the name's extension), and imports that file at the
    // place the texture lay as one step. A refused cut is shown and the dialog asked again with
    // what was typed; a failed write is shown.
    void TakeOutFromReference(CReferenceCutRequest request);
    // A rectangle of the reference (VRAM words) marked on the map: the dialog starts with it.
    void TakeOutFromReference(int x, int y, int width, int height);
    // The take-out asked last, where the next one starts.
    CReferenceCutRequest m_cutRequest;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    // A save that fails after BMP or PNG entries were converted gives them back their paths:
    // the project file on disk still lists those. The TIM files already written stay.
    bool OnSaveDocument(const std::string& path) override;
    void Serialize(CArchive& ar) override;
    // Saving writes no TIM entry's own file, so moves and palette edits of TIM entries would be
    // lost with the project: asks whether to write those files, Yes writes them all or none. False
    // when the user cancelled or a file could not be written.
    bool SaveChangesOutsideFile() override;

    // The TIM entries whose places or CLUT words differ from their own files, in project order.
    std::vector<const CTimEntry*> UnwrittenEntries() const;
    bool HasUnwrittenEntries() const;

    // Takes over a temporary that LoadFromFile filled; the new tail element owns the
    // buffers, the temporary keeps owning nothing. Reading a project adds its entries so; a
    // command adds them through ImportFiles, as a step.
    void AppendEntry(const CTimEntry& loaded);

    // The selection. ClearSelection and AddToSelection work as the map's press uses them;
    // ClearSelection tells the views, AddToSelection does not.
    void ClearSelection();
    void AddToSelection(const CTimEntry* entry);
    // A press on the map: the selection emptied, then `entry` (null: none) selected, each
    // told to the views.
    void SelectOnMap(const CTimEntry* entry);
    // The rows selected in the list, `sender`, which is not told.
    void SetSelection(const std::vector<const CTimEntry*>& entries, CView* sender);

    // Entries moved to the places given, as one step named `name` (none when no place
    // changes); the views get `hint` with what moved. Whether anything moved.
    bool MoveEntries(const std::vector<CEntryMove>& moves, const std::string& name, long hint = HINT_REBUILD);
    // The CLUT words, palette and shown row of `entry` become those of `edited`, a copy of it
    // the palette editor changed, as one step (none when no word or colour differs).
    void ChangeClut(const CTimEntry& entry, const CTimEntry& edited, const std::string& name);
    // The entry takes the image `loaded` (a temporary LoadFromFile filled, read from its file
    // again) as one step, keeping its place in the project and its selection.
    void ReplaceImage(const CTimEntry& entry, const CTimEntry& loaded, const std::string& name);
    // The display bitmaps of every entry that has none, which reading leaves out in a process
    // that shows nothing (CTimEntry::s_readBuildsDisplayBitmaps), for a painting of the map.
    void BuildDisplayBitmaps();
    // The entry's image now lives in the TIM file `timPath`, which the program has just written
    // from it: the entry names that file. No step leads back past a file written.
    void TakeConvertedFile(const CTimEntry& entry, const std::string& timPath);
    // A byte-for-byte comparison with every entry's path.
    bool IsPathInProject(const std::string& path) const;
    // The overlap flags of m_timList, computed again only when a block was moved or resized
    // or an entry came, went or gained or lost its CLUT since the last call.
    const COverlapIndex& Overlaps();

    // A key from either view; the repeat count and flags are not looked at.
    void HandleKey(unsigned vk, unsigned repeat, unsigned flags);
    void RepositionIfSelected();

    // Command handlers.
    void OnFileImport();
    void OnFileExport();
    void OnFileExportAll();
    void OnEditDeleteTim();
    void OnEditReposition();
    void OnEditPalette();
    void OnViewZoom(unsigned id);
    void OnEditUndo();
    void OnEditRedo();
    // Asks for a VRAM reference with the chooser (starting at the last one's folder) and
    // opens it.
    void OnFileOpenReference();
    // Asks for a texture to take out of the reference, typed, starting from the last one asked.
    void OnFileTakeOutReference();
    void OnViewReferenceLayer();
    void OnViewReferenceOpacity(unsigned id);
    // Asks how (mode, reserved areas), places every block by the console's rules as one step
    // of the history, and names the blocks that found no place or fit no texture page.
    void OnEditArrange();

    // Update handlers: whether the command is enabled.
    bool OnUpdateFileExport() const;
    bool OnUpdateFileExportAll() const;
    bool OnUpdateEditPalette() const;
    bool OnUpdateEditDeleteTim() const;
    bool OnUpdateEditReposition() const;
    bool OnUpdateEditUndo() const;
    bool OnUpdateEditRedo() const;
    bool OnUpdateEditArrange() const;

    // The document's command table, for the GUI's routing. OnCommand returns whether the
    // document handles `id`; OnUpdateCommand whether it has an update handler for it, and
    // then its answer in `enabled`.
    bool OnCommand(unsigned id);
    bool OnUpdateCommand(unsigned id, bool& enabled) const;

    // Import without the chooser: the files in order, with the duplicate and failure
    // messages, then the modified flag and HINT_REBUILD. The CLI uses it too. `place`, when
    // given, sees each loaded entry before it joins the project, so that a place it gives is
    // part of the import's one step; `stepName`, when given, names that step.
    void ImportFiles(const std::vector<std::string>& paths,
                     const std::function<void(CTimEntry&)>& place = nullptr,
                     const std::string& stepName = {});
    // The number of files written; a failed entry shows message 4008 and is not counted.
    int ExportAllAsTim();
    // The same with each entry's TIM file written where `targetOf` says, not beside its image.
    int ExportAllAsTim(const std::function<std::string(const CTimEntry&)>& targetOf);

    // A TIM file that the program writes beside a user's image, under a name the user did not
    // give, replaces a file there only when it holds a TIM image (then what follows its first
    // image is kept) or when the user agrees to replace it; a link counts as what it leads to.
    // Written means the file joined the run's batch complete; its Commit puts it in place.
    enum class EBesideWrite { Written, Declined, Failed };
    // TIM files written beside entries' images together: the batch they join, and the files the
    // run may no longer take (every entry's own, and each target once taken), so that no image's
    // picture lands in another image's file and no two entries come to name one file.
    class CBesideWrites {
    public:
        explicit CBesideWrites(const std::list<CTimEntry>& entries);
        CAtomicFileBatch batch;
        // Whether `target` is another entry's file or was written earlier in the run.
        bool Taken(const CTimEntry& entry, const std::string& target) const;
        void Take(const std::string& target) { m_taken.insert(target); }

    private:
        std::unordered_set<std::string> m_taken;
    };
    EBesideWrite WriteTimBeside(const CTimEntry& entry, const std::string& target, std::string& reason,
                                CBesideWrites& run);

protected:
    // Called for each entry of a project file that does not load. The GUI skips such
    // entries silently; the command line names them.
    virtual void OnEntrySkipped(const std::string& path, const std::string& reason);
    // Called for each file of an import that does not load; shows the failed-import message.
    virtual void OnImportFailed(const std::string& path, const std::string& reason);
    // Called for each entry of a project file found in a new place by the search for moved
    // images. The GUI lists them all in one message once the project is open.
    virtual void OnEntryFoundElsewhere(const std::string& stored, const std::string& used);

private:
    // The steps of the history make the changes the functions above ask for.
    friend class CEntryListChange;

    std::list<CTimEntry> m_timList;
    std::list<const CTimEntry*> m_selList;
    // Every change that takes entries out of m_timList goes through it, so its steps may keep
    // entries' addresses.
    CUndoHistory m_history;
    std::map<std::string, std::string> m_missingFiles;
    COverlapIndex m_overlaps;

    // The document's own element behind a pointer it handed out.
    static CTimEntry& Own(const CTimEntry& entry) { return const_cast<CTimEntry&>(entry); }
    // Applies a step not yet made and records it (null: nothing happens): the project is
    // marked modified and the views get the step's hint, or `hint`, with what it changed.
    void Execute(std::unique_ptr<CProjectCommand> step, std::optional<long> hint = std::nullopt);
    // Tells the views of a change that is not a step: the selection, the files.
    void Notify(long hint, const CProjectChange& change, CView* sender = nullptr);
    // That the file at `path` is missing, or back, for the entries that name it.
    void NotifyFiles(const std::string& path);

    void StoreProject(CArchive& ar);
    // The stored path, full and normalised, or where the search found its file.
    std::string LoadedPathOf(const std::string& stored, const std::string& projectFile);
    void LoadProject(CArchive& ar);
    using CTimWrites = std::vector<std::pair<const CTimEntry*, std::string>>;
    // The BMP and PNG entries that Save offers to convert, each with the TIM file it would write.
    CTimWrites ImageEntriesToConvert();
    // Whether at least one entry was converted.
    bool ConvertImageEntriesToTim(const CTimWrites& writes);
    // Each entry's TIM file written to its target, all with one wait for the disk; a file that
    // fails is shown with message `failureId`. Each on its own: the others are still written;
    // all or nothing: none is. Returns the writes that are in place; an entry whose own file was
    // written notes its layout as on disk.
    CTimWrites WriteTimsBeside(const CTimWrites& writes, unsigned failureId,
                               CAtomicFileBatch::EMode mode = CAtomicFileBatch::EMode::EachOnItsOwn);
    // The arrow key's move of the selected entry's block, as one step that merges with the
    // nudges before it; whether the key's rule counts it as a change.
    bool NudgeSelected(unsigned vk, bool shiftHeld);
    // After Undo or Redo moved through the history by `step`.
    void ShowHistoryStep(const CProjectCommand* step);
    void NoteImageWritten(const std::string& path) const;
    // The entry's own TIM file now holds its layout; whether it held another before, which the
    // list shows (the caller tells the views once for all its files).
    bool NoteOwnFileWritten(const CTimEntry& entry);

    // The project file being written, whose folder relative paths start from.
    std::string m_storeFile;
    // "stored -> used" for each entry the open in progress found in a new place.
    std::vector<std::string> m_foundElsewhere;
};
