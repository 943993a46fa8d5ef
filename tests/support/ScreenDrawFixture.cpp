#include "tests/support/ScreenDrawFixture.h"

// The screens the tests draw on, built once here.
template class ScreenDrawFixtureOf<1600, 1000>;
template class ScreenDrawFixtureOf<720, 900>;
