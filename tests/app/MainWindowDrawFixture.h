#pragma once

#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"
#include "tests/support/ScreenDrawFixture.h"

#include <memory>
#include <string>
#include <vector>

class GLChildWindow;

// The main window as the application shows it on the program's 1600 x 1000
// screen, over a grow log in the fixture's data folder, drawn frame by frame
// and read back from the framebuffer.
class MainWindowDrawTest : public ScreenDrawFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the record through the window's store, then reloads the window.
    void AddStrain(const std::string& name, int floweringWeeks = 0);
    Plant AddPlant(Plant plant);
    // One frame as the program runs it: the application's update, the
    // window's mouse pass (nothing pressed), then the window drawn; read
    // back.
    std::vector<uint8_t> DrawFrame();

    // The pixels a widget covered when last drawn: left and top the first
    // inside it, right and bottom the first outside.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static Box BoxOf(const GLChildWindow& widget);

    std::unique_ptr<KelvaraApp> app;
    GLRhizodesk* window = nullptr;
};
