#include "tests/app/MainWindowDrawFixture.h"

#include "ui/GLChildWindow.h"
#include "ui/Vextra.h"

#include <cmath>

void MainWindowDrawTest::SetUp() {
    ScreenDrawFixture::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    AppContext context;
    context.core = &C();
    context.coreSDL = C().coreSDL.get();
    context.rend = &R();
    context.vextra = &AddShell();
    app = std::make_unique<KelvaraApp>(context);
    ASSERT_TRUE(app->Init());
    window = app->MainWindow();
    ASSERT_NE(window->plantStore, nullptr);
}

void MainWindowDrawTest::TearDown() {
    window = nullptr;
    ScreenDrawFixture::TearDown();
    app.reset();
}

void MainWindowDrawTest::AddStrain(const std::string& name, int floweringWeeks) {
    Strain strain;
    strain.Name = name;
    strain.FloweringWeeks = floweringWeeks;
    ASSERT_TRUE(window->plantStore->AddStrain(strain));
    window->Reload();
}

Plant MainWindowDrawTest::AddPlant(Plant plant) {
    EXPECT_TRUE(plant.Save(*window->plantStore));
    window->Reload();
    return plant;
}

std::vector<uint8_t> MainWindowDrawTest::DrawFrame() {
    app->Update(0.0);
    window->MouseProcessing();
    Clear();
    window->Draw(0.0, 0.0);
    return Read();
}

MainWindowDrawTest::Box MainWindowDrawTest::BoxOf(const GLChildWindow& widget) {
    return {static_cast<int>(std::ceil(Px(widget.x1))), static_cast<int>(std::ceil(Py(widget.y1))),
            static_cast<int>(std::ceil(Px(widget.x2))), static_cast<int>(std::ceil(Py(widget.y2)))};
}
