/*
 * Opens a real grow log in the test's temporary folder and supplies helpers that store records in
 * it or drive windows through layout and key events. The record helpers use non-fatal checks, so a
 * refused save fails the test but the record is still returned and the test runs on.
 */
#include "tests/app/GrowLogFixture.h"

#include "app/GLRhizodesk.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLTable.h"

GrowLogTest::GrowLogTest() {
    databasePath = (dir / "rhizodesk" / "plants.sqlite").string();
    std::string error;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is recorded and the test body still runs.
    EXPECT_TRUE(database.Open(databasePath, &error)) << error;
}

Plant GrowLogTest::MakePlant(const std::string& name) {
    Plant plant;
    plant.Name = name;
    EXPECT_TRUE(plant.Save(store)) << name;
    return plant;
}

Strain GrowLogTest::MakeStrain(const std::string& name) {
    Strain strain;
    strain.Name = name;
    EXPECT_TRUE(store.AddStrain(strain)) << name;
    return strain;
}

PlantEvent GrowLogTest::AddEvent(const Plant& plant, const std::string& date, PlantEventType type,
                                 const std::string& details) {
    PlantEvent event;
    event.PlantUUID = plant.UUID;
    event.EventDate = date;
    event.EventType = type;
    event.Details = details;
    EXPECT_TRUE(event.Save(store));
    return event;
}

GLRhizodesk* GrowLogTest::OpenMainWindow(uint32_t key) {
    GLRhizodesk* window = Shell().CreateWindow<GLRhizodesk>(key, key);
    PutWindowInOrder(Shell(), key);
    window->titleBar = false;
    window->framed = false;
    window->x1 = -1.0;
    window->y1 = 1.0;
    window->x2 = 1.0;
    window->y2 = -1.0;
    return window;
}

void GrowLogTest::ClickButton(GLWindow& window, GLButton& button) {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // The window is asked where it places the button, so the click follows layout changes: sides
    // at 0.2 and 0.6 give 0.4.
    window.LayoutChild(&button, x1, y1, x2, y2);
    Click((x1 + x2) / 2.0, (y1 + y2) / 2.0);
}

void GrowLogTest::Retype(GLTable& table, const std::string& text) {
    table.TakeFocus(false);
    // The caller must have begun the cell's edit already.
    ASSERT_TRUE(table.editing);
    ASSERT_TRUE(table.EventKeyDown(kKeyA, false, true, false));
    if (text.empty()) {
        // With no character to replace the selected text, it has to be deleted by key.
        ASSERT_TRUE(table.EventKeyDown(kKeyBackspace, false, false, false));
    }
    for (const char c : text) {
        // Text goes in byte by byte; the cast keeps bytes above 127 from turning negative.
        ASSERT_TRUE(table.EventChar(static_cast<unsigned char>(c)));
    }
}

std::string GrowLogTest::GridValue(const GLPropertyGrid& grid, const std::string& label) {
    for (const PropertyGridRow& row : grid.rows) {
        if (row.label->text == label) {
            // A row whose editor is not a label gives the same empty answer as a missing row.
            const auto* value = dynamic_cast<const GLLabel*>(row.editor);
            return value != nullptr ? value->text : "";
        }
    }
    return "";
}
