#pragma once

#include <string>

#include "display_mode.h"
#include "listing_rows.h"

// What the main dialog's logic shows; the dialog implements it over its
// widgets, tests record it.
class MainView {
public:
    virtual ~MainView() = default;

    virtual void SetColumns(const ListColumns& columns) = 0;
    virtual int RowCount() const = 0;
    virtual void ClearRows() = 0;
    virtual void InsertRowAtTop(const ListRow& row) = 0;
    virtual void SetPathLabel(const std::string& text) = 0;
    virtual void SetStatusLabel(const std::string& text) = 0;
    // The thumbnail image changed (loaded or discarded): draw it anew.
    virtual void ThumbnailChanged() = 0;
    virtual void ShowAboutBox() = 0;
};
