#pragma once

#include "store/PlantDatabase.h"
#include "store/PlantRecords.h"
#include "store/PlantStore.h"
#include "tests/support/HeadlessCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GLButton;
class GLPropertyGrid;
class GLTable;
class GLRhizodesk;
class GLWindow;

// How long the call took, in milliseconds: a key or a command that should
// not wait for another program's lock is timed with it.
inline int64_t MillisecondsTaken(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// A headless core (shell, mouse, folders in a temporary directory) with an
// open grow log in its data folder and the status texts the helpers report.
class GrowLogTest : public HeadlessCoreTest {
protected:
    GrowLogTest();

    // Stores a plant of that name and returns it.
    Plant MakePlant(const std::string& name);
    // Stores a strain of that name and returns it.
    Strain MakeStrain(const std::string& name);
    // Stores an event of the plant and returns it.
    PlantEvent AddEvent(const Plant& plant, const std::string& date, PlantEventType type,
                        const std::string& details);
    // A main window under the key over the whole headless screen, as the
    // application pins it, at the back of the window list.
    GLRhizodesk* OpenMainWindow(uint32_t key);
    // A real click at the centre of the button, through the shell.
    void ClickButton(GLWindow& window, GLButton& button);
    // The cell being edited typed over as the grower does it: the table
    // takes the keys, Ctrl+A, then the text's bytes.
    static void Retype(GLTable& table, const std::string& text);
    // The value of the grid's read-only row of that caption, empty when the
    // grid has no such row.
    static std::string GridValue(const GLPropertyGrid& grid, const std::string& label);
    // Records a status text.
    void Status(const std::string& text) { statusTexts.push_back(text); }
    std::string LastStatus() const { return statusTexts.empty() ? "" : statusTexts.back(); }

    std::string databasePath;
    PlantDatabase database;
    PlantStore store{database};
    std::vector<std::string> statusTexts;
};
