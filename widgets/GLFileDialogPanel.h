#pragma once

#include "ui/GLPanel.h"
#include "ui/Notify.h"
#include "widgets/FileDialogEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PointerPass;

class GLButton;
class GLLabel;
class GLScrollBarV;
class GLTable;
class GLTableModel;
class GLTextInput;

// The file browser: a title, a location field, navigation buttons, a table
// of the current directory with a scroll bar, a status line and a hint line,
// drawn by the program itself. The owner puts it into a window of its own,
// points it somewhere with SetPath and listens to onFileChosen; choosing a
// file or cancelling hides that window. Every failure is a status text
// (announced through onStatus); nothing blocks: only regular files are ever
// chosen.
class GLFileDialogPanel : public GLPanel {
public:
    GLFileDialogPanel();
    explicit GLFileDialogPanel(uint32_t widgetId);
    ~GLFileDialogPanel() override;

    // The panel, its thirteen children (ids 16000-16012, inner panels
    // 16020-16022) and the listing of the home directory; true.
    bool Init() override;
    // Forgets the children and the listing, then the panel's Destroy.
    void Destroy() override;
    // Refresh (when dirty), then the panel's operation.
    void DrawRelative(double offsetX, double offsetY) override;
    using GLPanel::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;
    const char* GetStateType() const override;
    // Keys that reach the browser past its widgets: Return in its list
    // opens the current entry as a double click does; Escape, from any of
    // its widgets that does not take it, closes it as Cancel does; else the
    // panel's Tab.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // Unlike a plain panel, the browser has keys of its own (Escape closes
    // it): a press on its background gives it the keys.
    bool TakesKeys() const override;
    // The panel's state plus "current_directory" and "selected_path".
    void SaveState(nlohmann::json& out, const SaveChildFn& saveChild) override;
    // The panel's state; the directory (else the home directory) and the
    // selected path (else none) from the two keys; relisted at the next
    // frame.
    void ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) override;

    // The owner's way to point the browser at a folder or a file (whose
    // folder is listed with the file's row selected). A text of blanks only
    // means the home directory; any other is used byte for byte.
    void SetPath(const std::string& path);
    // Enters a directory; for another path that exists, lists its folder
    // and, with selectFile, selects it; else "Path not found: <text>".
    void NavigateTo(const std::string& path, bool selectFile);
    // The path field's text: a file is selected (and chosen with open), a
    // folder entered, a missing path reported.
    void SubmitPath(bool open);
    // The parent of the current directory ("/" stays).
    void GoUp();
    // The file Open would choose: the current row's when it is no
    // directory, else the path field's when it names an existing
    // non-directory; else empty.
    std::string GetOpenPath() const;
    // Chooses GetOpenPath when it is a regular file: onFileChosen, the
    // status "Selected <name>" and the window hidden. Anything else is
    // refused with a status text and no listener.
    void OpenSelected();
    // A double click on a row: enter the folder or choose the file.
    void ActivateRow();
    // Follows the table's current row into selectedPath and the status.
    void OnRowSelected();
    // Hides the window, onClosed, "Closed file dialog.".
    void Close();
    // The status line shows the text; with announce, onStatus gets it.
    void SetStatus(const std::string& text, bool announce);
    // Relists the current directory when dirty; true unless the listing
    // failed or was incomplete.
    bool Refresh();
    // Marks dirty and Refresh.
    bool RefreshNow();
    // The table rows from entries, the selected path's row highlighted.
    void FillTable();
    // The entry of the table's current row (GLTable::CurrentRow), or null;
    // its index or -1.
    const FileDialogEntry* GetSelectedEntry() const;
    int GetSelectedIndex() const;

    // The presets Init applies.
    static void StyleFileTable(GLTable* table);
    static void StyleBrowserLabel(GLLabel* label, bool muted, bool title);
    static void StyleBrowserPathInput(GLTextInput* input);
    static void StyleBrowserButton(GLButton* button);

    Listeners<std::string> onFileChosen;
    Listeners<> onClosed;
    Listeners<std::string> onStatus;
    GLLabel* titleLabel = nullptr;
    GLLabel* locationLabel = nullptr;
    GLTextInput* pathInput = nullptr;
    GLButton* rootButton = nullptr;
    GLButton* homeButton = nullptr;
    GLButton* upButton = nullptr;
    GLButton* refreshButton = nullptr;
    GLButton* openButton = nullptr;
    GLButton* cancelButton = nullptr;
    GLTable* fileTable = nullptr;
    GLScrollBarV* fileScrollBar = nullptr;
    GLLabel* statusLabel = nullptr;
    GLLabel* hintLabel = nullptr;
    std::shared_ptr<GLTableModel> model;
    std::string currentDirectory;
    std::string selectedPath;
    std::vector<FileDialogEntry> entries;
    std::string statusText;
    bool dirty = true;

private:
    // The steps of Init: the parts added and sized in the column layout,
    // then styled, captioned and given their listeners.
    void AddParts();
    void SetUpLabelsAndPath();
    void SetUpButtons();
    void SetUpFileTable();
    // The current directory, or the home directory when there is none: what
    // typed paths are resolved against.
    std::string BaseDirectory() const;
    // The path field's text, trimmed unless it is still the current
    // directory the browser put there.
    std::string TypedPath() const;
    void HideWindow();
    // The path field shows the current directory (no listener).
    void ShowDirectoryInField();
    // The directory of the last listing: a new one starts at the top.
    std::string listedDirectory_;
};
