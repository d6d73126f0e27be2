/*
 * Checks how a CDocument passes updates to its attached views, and how its path, title and
 * modified flag change. The views append to one shared log, so a single comparison shows who was
 * told, with which hint and in what order.
 */
#include "Document.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Writes every update it receives into one log shared by all views.
class CLoggingView final : public CView {
public:
    // The log is held by reference and must outlive the view; the tests declare it first for that
    // reason.
    CLoggingView(int name, std::vector<std::pair<int, long>>& log) : m_name(name), m_log(log) {}
    void OnUpdate(CView*, long hint, const CUpdateNotice*) override { m_log.emplace_back(m_name, hint); }

private:
    int m_name;
    std::vector<std::pair<int, long>>& m_log;
};

using Log = std::vector<std::pair<int, long>>;

TEST(Document, UpdatesReachEveryViewButTheSender) {
    // Declared before the views, the document is destroyed after them, so each view can still
    // detach itself from it.
    CDocument doc;
    Log log;
    CLoggingView first(1, log), second(2, log), third(3, log);
    for (CView* view :
         {static_cast<CView*>(&first), static_cast<CView*>(&second), static_cast<CView*>(&third)})
        doc.AddView(view);
    doc.AddView(&second); // attached once only

    doc.UpdateAllViews(&second, 1);
    // View 2 is the sender and is skipped; the others follow in the order they were attached.
    EXPECT_EQ(log, (Log{{1, 1}, {3, 1}}));

    log.clear();
    doc.UpdateAllViews(nullptr, 2);
    EXPECT_EQ(log, (Log{{1, 2}, {2, 2}, {3, 2}}));

    log.clear();
    doc.SendInitialUpdate(); // by default an update with hint 0
    EXPECT_EQ(log, (Log{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(second.GetDocument(), &doc);
}

// Under AddressSanitizer a view left in the list after its end would be caught here.
TEST(Document, ADestroyedViewIsDetached) {
    CDocument doc;
    Log log;
    CLoggingView kept(1, log);
    doc.AddView(&kept);
    {
        auto gone = std::make_unique<CLoggingView>(2, log);
        doc.AddView(gone.get());
    }
    doc.UpdateAllViews(nullptr, 0);
    EXPECT_EQ(log, (Log{{1, 0}}));

    doc.RemoveView(&kept);
    // Removal also clears the view's pointer back to the document.
    EXPECT_EQ(kept.GetDocument(), nullptr);
    EXPECT_TRUE(doc.GetViews().empty());
}

TEST(Document, TitleIsTheFileNameOrTheUntitledName) {
    CDocument doc;
    EXPECT_EQ(doc.GetTitle(), LoadString(IDS_UNTITLED));
    doc.SetPathName("/projects/game/levels.kpj");
    EXPECT_EQ(doc.GetTitle(), "levels.kpj");
    EXPECT_EQ(doc.GetPathName(), "/projects/game/levels.kpj");
    // Set beforehand so that OnNewDocument has a flag to clear, as well as a path.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), LoadString(IDS_UNTITLED));
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
