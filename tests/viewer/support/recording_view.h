/*
 * Stores what each call passes in public members, so that a test can compare the view's state
 * afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "main_view.h"

// A main view that keeps what it was told, rows in list order.
class RecordingView : public MainView {
public:
    // Points at the caller's object, which must outlive its use here; null until SetColumns is
    // called.
    const ListColumns* columns = nullptr;
    std::vector<ListRow> rows;
    std::string pathLabel = "スタティック";
    std::string statusLabel = "スタティック";
    // Holds only the texts that were set, not the initial label.
    std::vector<std::string> statusHistory;
    int thumbnailChanges = 0;
    int aboutBoxes = 0;

    void SetColumns(const ListColumns& list) override { columns = &list; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void ClearRows() override { rows.clear(); }
    // Inserting A and then B leaves B, A.
    void InsertRowAtTop(const ListRow& row) override { rows.insert(rows.begin(), row); }
    void SetPathLabel(const std::string& text) override { pathLabel = text; }
    void SetStatusLabel(const std::string& text) override {
        statusLabel = text;
        statusHistory.push_back(text);
    }
    void ThumbnailChanged() override { ++thumbnailChanges; }
    void ShowAboutBox() override { ++aboutBoxes; }
};
