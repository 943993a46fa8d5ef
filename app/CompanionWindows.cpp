#include "app/CompanionWindows.h"

#include "framework/core/CoreAccess.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTable.h"

GLWindow* FindCompanionWindow(uint32_t id) {
    Vextra* shell = CoreShell();
    return shell != nullptr ? shell->GetWindow(id) : nullptr;
}

GLWindow* FindOrCreateCompanionWindow(uint32_t id, bool* created) {
    if (created != nullptr) {
        *created = false;
    }
    Vextra* shell = CoreShell();
    if (shell == nullptr) {
        return nullptr;
    }
    if (GLWindow* window = shell->GetWindow(id)) {
        return window;
    }
    GLWindow* window = shell->CreateWindow<GLWindow>(id, id);
    if (window != nullptr && created != nullptr) {
        *created = true;
    }
    return window;
}

void ShowCompanionWindow(uint32_t id) {
    if (Vextra* shell = CoreShell()) {
        shell->ActivateWindow(id, true, true, false);
    }
}

int CurrentTableRow(const GLTable* table) {
    if (table == nullptr) {
        return -1;
    }
    return table->activeRow >= 0 ? table->activeRow : table->selectedRow;
}
