#pragma once

#include "ArrangeDialog.h"
#include "ArrangedEntry.h"
#include "EntryDialogs.h"
#include "ImageFixtures.h"
#include "KorvexDoc.h"
#include "ProjectBytes.h"
#include "ReferenceCutDialog.h"
#include "TestSupport.h"
#include "UserServices.h"
#include "ViewInterfaces.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answers the choosers from a script (an empty script cancels) and records what they were
// asked; Shift is whatever the test sets.
class CScriptedUserServices final : public IUserServices {
public:
    CScriptedUserServices() : m_previous(SetCurrentUserServices(this)) {}
    ~CScriptedUserServices() override { SetCurrentUserServices(m_previous); }

    bool ChooseOpenFiles(const COpenFileOptions& options, std::vector<std::string>& paths) override {
        openRequests.push_back(options);
        if (openAnswers.empty())
            return false;
        paths = openAnswers.front();
        openAnswers.pop_front();
        return true;
    }
    bool ChooseSaveFile(const CSaveFileOptions& options, std::string& path) override {
        saveRequests.push_back(options);
        if (saveAnswers.empty())
            return false;
        path = saveAnswers.front();
        saveAnswers.pop_front();
        return true;
    }
    void BeginWaitCursor() override { ++waitCursorDepth, ++waitCursorShown; }
    void EndWaitCursor() override { --waitCursorDepth; }
    bool IsShiftHeld() const override { return shiftHeld; }

    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::string> saveAnswers;
    std::vector<COpenFileOptions> openRequests;
    std::vector<CSaveFileOptions> saveRequests;
    bool shiftHeld = false;
    int waitCursorDepth = 0;
    int waitCursorShown = 0;

private:
    IUserServices* m_previous;
};

// The two entry dialogs, run by callbacks the test gives.
class CScriptedEntryDialogs final : public IEntryDialogs {
public:
    CScriptedEntryDialogs() : m_previous(SetCurrentEntryDialogs(this)) {}
    ~CScriptedEntryDialogs() override { SetCurrentEntryDialogs(m_previous); }

    // `timInfo` types into a copy of the entry's fields, whose place OK gives back.
    int RunTimInfo(const CTimEntry& entry, CEntryPlace& typed) override {
        timInfoEntries.push_back(&entry);
        CTimEntry fields = entry;
        const int result = timInfo ? timInfo(fields) : IDCANCEL;
        if (result == IDOK)
            typed = PlaceOf(fields);
        return result;
    }
    // `palette` edits the copy the real editor would edit.
    CPaletteResult RunPalette(const CTimEntry& entry) override {
        paletteEntries.push_back(&entry);
        CPaletteResult result{{}, entry.Duplicate()};
        if (palette)
            result.session = palette(*result.edited);
        return result;
    }

    std::function<int(CTimEntry&)> timInfo;
    std::function<CPaletteSession(CTimEntry&)> palette;
    std::vector<const CTimEntry*> timInfoEntries;
    std::vector<const CTimEntry*> paletteEntries;

private:
    IEntryDialogs* m_previous;
};

// The arrangement dialog, answering with `options` (Cancel while there are none) and counting
// its openings.
class CScriptedArrangeDialog final : public IArrangeDialog {
public:
    CScriptedArrangeDialog() : m_installed(*this) {}
    bool Run(CArrangeOptions& chosen) override {
        ++runs;
        if (options)
            chosen = *options;
        return options.has_value();
    }

    std::optional<CArrangeOptions> options;
    int runs = 0;

private:
    CScopedArrangeDialog m_installed;
};

// Each run changes the request as a user would the dialog's fields and confirms; once the
// script is used up it cancels. Records what every run was shown.
class CScriptedCutDialog final : public IReferenceCutDialog {
public:
    CScriptedCutDialog() : m_installed(*this) {}
    bool Run(CReferenceCutRequest& request) override {
        shown.push_back(request);
        if (edits.empty())
            return false;
        edits.front()(request);
        edits.pop_front();
        return true;
    }

    std::deque<std::function<void(CReferenceCutRequest&)>> edits;
    std::vector<CReferenceCutRequest> shown;

private:
    CScopedReferenceCutDialog m_installed;
};

// Which fake view holds the keyboard focus.
struct CFocus {
    const CView* owner = nullptr;
};

// A view that records every update it receives, and what changed as the notice said (an empty
// change for none).
template <class Base> class CRecordingViewBase : public Base {
public:
    CRecordingViewBase(CKorvexDoc& doc, CFocus& focus) : m_focus(focus) { doc.AddView(this); }

    void OnInitialUpdate() override { ++initialUpdates; }
    void OnUpdate(CView* sender, long hint, const CUpdateNotice* notice) override {
        updates.emplace_back(sender, hint);
        const auto* change = dynamic_cast<const CProjectChange*>(notice);
        changes.push_back(change ? *change : CProjectChange());
    }
    bool HasFocus() const override { return m_focus.owner == this; }
    void SetFocus() override { m_focus.owner = this; }

    std::vector<long> Hints() const {
        std::vector<long> hints;
        for (const auto& update : updates)
            hints.push_back(update.second);
        return hints;
    }
    void Reset() {
        updates.clear();
        changes.clear();
        initialUpdates = 0;
    }

    std::vector<std::pair<CView*, long>> updates;
    std::vector<CProjectChange> changes;
    int initialUpdates = 0;

private:
    CFocus& m_focus;
};

class CFakeMapView final : public CRecordingViewBase<IMapView> {
public:
    using CRecordingViewBase::CRecordingViewBase;
    void OnZoomHalf() override { zooms.push_back(0); }
    void OnZoom1() override { zooms.push_back(1); }
    void OnZoom2() override { zooms.push_back(2); }
    void OnZoom4() override { zooms.push_back(3); }
    std::vector<int> zooms;
};

class CFakeListView final : public CRecordingViewBase<IListView> {
public:
    CFakeListView(CKorvexDoc& doc, CFocus& focus) : CRecordingViewBase(doc, focus), m_doc(doc) {}
    void DeselectAll() override {
        ++deselectAllCalls;
        selectionSizeAtDeselect = m_doc.Selection().size();
    }
    void SelectEntryRow(const CTimEntry* entry) override { selectedRows.push_back(entry); }

    int deselectAllCalls = 0;
    size_t selectionSizeAtDeselect = 0;
    std::vector<const CTimEntry*> selectedRows;

private:
    CKorvexDoc& m_doc;
};

// A document with both fake views registered, as after start-up.
struct CDocWithViews {
    CDocWithViews() : map(doc, focus), list(doc, focus) {
        doc.m_pMapView = &map;
        doc.m_pListView = &list;
    }
    void ResetViews() {
        map.Reset();
        list.Reset();
    }

    CKorvexDoc doc;
    CFocus focus;
    CFakeMapView map;
    CFakeListView list;
};

// Image files for the document tests.
inline std::string WriteTimFile(const CTempDir& dir, const std::string& name, const CTimRecipe& recipe) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, MakeTim(recipe));
    return path;
}

inline std::string WriteBmpFile(const CTempDir& dir, const std::string& name, const CBmpRecipe& recipe = {}) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, MakeBmp(recipe));
    return path;
}

// Loads a file as import does, without the chooser; returns the new element, to arrange.
inline CTimEntry& AppendLoaded(CKorvexDoc& doc, const std::string& path) {
    CTimEntry loaded;
    loaded.path = path;
    if (!loaded.LoadFromFile())
        throw std::runtime_error("fixture did not load: " + path);
    doc.AppendEntry(loaded);
    return Arranged(doc.Entries().back());
}

// Reads a file back for checking; the entry owns what it loaded, so it frees it.
inline bool LoadOwned(CTimEntry& entry, const std::string& path) {
    entry.path = path;
    if (!entry.LoadFromFile())
        return false;
    entry.ownsBuffers = 1;
    return true;
}
