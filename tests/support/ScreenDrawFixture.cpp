#include "tests/support/ScreenDrawFixture.h"

void ScreenDrawFixture::SetUp() {
    RenderFixture::SetUp();
    if (!HasFatalFailure()) {
        LoadFont();
    }
}
