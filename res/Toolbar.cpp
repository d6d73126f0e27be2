/*
 * Hands out the toolbar's slot order as a view of a constant array, valid for the whole run.
 */
#include "Toolbar.h"

#include "ResourceIds.h"

namespace {

constexpr unsigned kButtons[] = {
    ID_FILE_NEW,    ID_FILE_OPEN,       ID_FILE_SAVE, ID_SEPARATOR, ID_FILE_IMPORT,
    ID_FILE_EXPORT, ID_FILE_EXPORT_ALL, ID_SEPARATOR, ID_APP_ABOUT,
};

} // namespace

std::span<const unsigned> ToolbarButtons() {
    return kButtons;
}
