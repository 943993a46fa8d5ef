#include "render/TTF.h"

#include <stdexcept>

// Interface stub; the implementation follows.
TTF::TTF() = default;
TTF::~TTF() = default;
bool TTF::Init() {
    return false;
}
GlyphAtlas& TTF::GetAtlas(int) {
    throw std::runtime_error("TTF::Init() was not called");
}
TTF_Font* TTF::OpenFont(int) {
    throw std::runtime_error("TTF::Init() was not called");
}
unsigned int TTF::GetAtlasTexture(int) {
    return 0;
}
void TTF::GetGlyphUV(int, int, float& u1, float& v1, float& u2, float& v2) {
    u1 = v1 = u2 = v2 = 0.0f;
}
int TTF::GetCellWidth(int size) {
    return size > 1 ? size / 2 : 1;
}
int TTF::GetCellHeight(int size) {
    return size > 1 ? size : 1;
}
void TTF::DrawText(const char*, float, float, float, int, const GLColor&) {}
void TTF::DrawText(const char*, float, float, float, int) {}
void TTF::DrawTextCentered(const char*, float, float, float, int, const GLColor&) {}
void TTF::DrawTextCentered(const char*, float, float, float, int) {}
void TTF::DrawTextRight(const char*, float, float, float, int, const GLColor&) {}
void TTF::DrawTextRight(const char*, float, float, float, int) {}
void TTF::DrawTextPixels(const char*, float, float, int, const GLColor&) {}
void TTF::DrawTextPixels(const char*, float, float, int) {}
void TTF::DrawTextList(const std::vector<TextListItem>&, int, const GLColor&) {}
void TTF::DrawChar(int, float, float, float, int, const GLColor&) {}
void TTF::DrawChar(int, float, float, float, int) {}
void TTF::DrawCharPixels(int, double, double, int, const GLColor&) {}
void TTF::DrawCharPixels(int, double, double, int) {}
void TTF::Codepoint3D(uint32_t, float, float, float, int, const GLColor&) {}
void TTF::Codepoint3D(uint32_t, float, float, float, int) {}
void TTF::ReleaseTextures() {}
int TTF::NormalizeSize(int size) {
    return size;
}
TTF::CellMetrics TTF::ComputeCells(int, int, int, int, int, int, bool, int, int, int, int) {
    return {};
}
void TTF::CellUV(int, const CellMetrics&, bool, float& u1, float& v1, float& u2, float& v2) {
    u1 = v1 = u2 = v2 = 0.0f;
}
int TTF::EstimateCellWidth(int size, int, int) {
    return size;
}
std::string TTF::FallbackPath() const {
    return {};
}
void TTF::TouchAtlas(int) {}
void TTF::EvictAtlases(int) {}
void TTF::LogThrottled(const char*, int, const char*) {}
