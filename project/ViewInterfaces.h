#pragma once

#include "Document.h"

class CTimEntry;

// What the document asks of the VRAM map: the zoom commands, for when they reach the
// document while the image list is the active view.
class IMapView : public CView {
public:
    virtual void OnZoomHalf() = 0;
    virtual void OnZoom1() = 0;
    virtual void OnZoom2() = 0;
    virtual void OnZoom4() = 0;
};

// What the document asks of the image list.
class IListView : public CView {
public:
    // Takes the selected state from every row, and gives the row of `entry` the selected
    // state, without feeding either back into the document's selection, which the document
    // has already changed and tells the views of itself.
    virtual void DeselectAll() = 0;
    virtual void SelectEntryRow(const CTimEntry* entry) = 0;
};
