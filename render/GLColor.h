#pragma once

// A colour of four floats, each meant to lie in 0..1 (nothing clamps them).
// Widgets own theirs through pointers and copy other colours in component by
// component.
class GLColor {
public:
    GLColor() = default;
    GLColor(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    GLColor(const GLColor&) = default;
    GLColor& operator=(const GLColor&) = default;
    virtual ~GLColor();

    // Copies all four components.
    void Set(const GLColor& other) { *this = other; }
    // Copies red, green and blue; alpha stays.
    void SetRgb(const GLColor& other) {
        r = other.r;
        g = other.g;
        b = other.b;
    }

    float r = 0.0f;
    float g = 0.75f;
    float b = 0.0f;
    float a = 1.0f;
};
