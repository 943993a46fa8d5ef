#include "render/Rend.h"

#include "render/DirScanner.h"
#include "render/ModernRenderer.h"
#include "render/TTF.h"

// Interface stub; the implementation follows.
Rend::Rend() = default;
Rend::~Rend() = default;
bool Rend::Init() {
    return rendererActive;
}
void Rend::Destroy() {}
void Rend::Resize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}
void Rend::SetBlend(bool on) {
    blend = on;
}
void Rend::SetDepthTest(bool on) {
    depthTest = on;
}
void Rend::SetWireframe(bool on) {
    wireframe = on;
}
void Rend::LoadImage() {}
bool Rend::ReloadShaders() {
    return false;
}
bool Rend::ReloadTexture() {
    return false;
}
bool Rend::IsModernRendererAvailable() const {
    return false;
}
void Rend::Render() {}
void Rend::UpdateMouseNdc() {}
void Rend::DrawWindows() {}
bool Rend::BeginDraw() {
    return false;
}
void Rend::EndDraw() {}
bool Rend::FillRect(float, float, float, float, const GLColor&) {
    return false;
}
bool Rend::DrawLine(float, float, float, float, const GLColor&, float) {
    return false;
}
bool Rend::DrawLines(std::span<const Point2f>, const GLColor&, float) {
    return false;
}
bool Rend::FillTriangles(std::span<const Point2f>, const GLColor&) {
    return false;
}
bool Rend::DrawPolyline(std::span<const Point2f>, const GLColor&, float, bool) {
    return false;
}
bool Rend::DrawTexturedRect(unsigned int, float, float, float, float, float, float, float, float,
                            const GLColor&, float, bool) {
    return false;
}
bool Rend::DrawTexturedQuads(unsigned int, std::span<const TexturedQuad>, const GLColor&) {
    return false;
}
bool Rend::DrawFullscreenTexture(unsigned int) {
    return false;
}
void Rend::BeginClip(float, float, float, float) {}
void Rend::EndClip() {}
void Rend::ResetClipStack() {
    clipStack.clear();
}
unsigned int Rend::CompileShader(unsigned int, const char*, const char*) {
    return 0;
}
Point2f Rend::PixelToNdc(double, double, int, int) {
    return {};
}
void Rend::ApplyClip(const ClipRect&) {}
