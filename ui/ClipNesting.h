#pragma once

class Rend;

// True when Rend's innermost open clip lies within the rectangle (normalised
// device coordinates, in any corner order): a clip to it would intersect to
// that same clip, so it would cut nothing and only cost a clip change.
// False without an open clip.
bool OpenClipWithin(const Rend& rend, float x1, float y1, float x2, float y2);
