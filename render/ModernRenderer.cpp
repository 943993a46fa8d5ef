#include "render/ModernRenderer.h"

// Interface stub; the implementation follows.
bool ModernRenderer::Build() {
    built = true;
    return available;
}
void ModernRenderer::Destroy() {}
bool ModernRenderer::Begin(int, int) {
    return false;
}
void ModernRenderer::End() {}
bool ModernRenderer::DrawElements(unsigned int, const UiVertex*, int, const uint32_t*, int,
                                  unsigned int, float, float, bool) {
    return false;
}
std::string ModernRenderer::VertexSource(const char* versionLine) {
    return versionLine;
}
std::string ModernRenderer::FragmentSource(const char* versionLine) {
    return versionLine;
}
bool ModernRenderer::BuildProgram(const char*) {
    return false;
}
