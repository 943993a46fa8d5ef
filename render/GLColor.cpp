/*
 * Defines the virtual destructor out of line; it has nothing to release.
 */
#include "render/GLColor.h"

GLColor::~GLColor() = default;
