#pragma once

#include "render/GLColor.h"
#include "render/VectorOps.h"

#include <cstdint>
#include <string>
#include <vector>

class Vextra;

struct DebugLabelOptions {
    // 0 left, 1 centred, 2 right.
    int alignment = 0;
    int xOffset = 0;
    int yOffset = 0;
    // 0: no fading.
    float fadeDistance = 0.0f;
};

struct DebugLine {
    Point3d from;
    Point3d to;
    GLColor color;
    // Remaining seconds; 0 for one-frame lines.
    float lifetime = 0.0f;
    bool timed = false;
    bool depthTested = true;
    uint32_t category = 1;
    std::string layer;
    // Pixels, 1..12.
    float width = 1.0f;
};

struct DebugLabel {
    Point3d position;
    std::string text;
    GLColor color;
    float lifetime = 0.0f;
    bool timed = false;
    bool depthTested = true;
    uint32_t category = 1;
    std::string layer;
    DebugLabelOptions options;
};

struct DebugDrawStats {
    uint64_t lines = 0;
    uint64_t labels = 0;
    uint64_t oneFrameLines = 0;
    uint64_t oneFrameLabels = 0;
    uint64_t timedLines = 0;
    uint64_t timedLabels = 0;
    uint64_t knownLayers = 0;
    uint64_t hiddenLayers = 0;
};

// Process-wide immediate-mode debug drawing for 3D scenes: coloured line
// segments (and shapes made of them) and text labels at world positions,
// each for one frame (lifetime 0 or less) or for a lifetime in seconds,
// filtered by a category mask, the current layer's visibility and a global
// switch. Flush draws the queues with the fixed-function pipeline in the
// caller's modelview and projection. Main thread only, not locked.
class DebugDraw {
public:
    DebugDraw() = delete;

    // Switching off also clears the queues.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Clear();
    static void SetCategoryEnabled(uint32_t bits, bool enabled);
    static bool IsCategoryEnabled(uint32_t bits);
    // An empty name means "default".
    static void SetLayerVisible(const std::string& layer, bool visible);
    static bool IsLayerVisible(const std::string& layer);
    // Kept within 1..12.
    static void SetLineWidth(float width);
    static float GetLineWidth();
    // Kept within 8..256.
    static void SetCircleSegments(int segments);
    static int GetCircleSegments();
    static DebugDrawStats GetStats();
    static const std::vector<DebugLine>& Lines();
    static const std::vector<DebugLabel>& Labels();

    // Makes a layer current for the life of the object.
    class ScopedLayer {
    public:
        explicit ScopedLayer(const std::string& layer);
        ~ScopedLayer();
        ScopedLayer(const ScopedLayer&) = delete;
        ScopedLayer& operator=(const ScopedLayer&) = delete;

    private:
        std::string saved_;
    };

    // Makes a category current for the life of the object.
    class ScopedCategory {
    public:
        explicit ScopedCategory(uint32_t category);
        ~ScopedCategory();
        ScopedCategory(const ScopedCategory&) = delete;
        ScopedCategory& operator=(const ScopedCategory&) = delete;

    private:
        uint32_t saved_;
    };

    // Counts timed items down (while enabled) and drops the expired ones.
    static void Age(float seconds);
    // Drops every one-frame item, enabled or not.
    static void DropOneFrame();
    static void Flush(bool withLabels);
    static void DrawOverlay(Vextra* shell);
    // Queues the demonstration scene around origin.
    static void Demo(const Point3d& origin, double scale, float lifetime);

    // The widths the line pass for these lines draws with, one draw call
    // each: the distinct widths of the visible lines in first-seen order,
    // widths within 0.01 of a listed one counting as that one.
    static std::vector<float> VisibleLineWidths(bool depthTested);

    // Where a label lands, in normalised device coordinates of a W x H
    // window, with its faded alpha; false when it is not drawn (beyond its
    // fade distance, behind the eye, outside the depth range).
    static bool ProjectLabel(const DebugLabel& label, const double modelview[16],
                             const double projection[16], const int viewport[4], int windowWidth,
                             int windowHeight, float& x, float& y, float& alpha);

    // Line forms. Settings a form does not take come from the module state.
    static void AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested);
    static void AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category);
    static void AddLine(const Point3d& from, const Point3d& to, const GLColor& color, float width,
                        float lifetime, bool depthTested);
    static void AddLine(const Point3d& from, const Point3d& to, const GLColor& color, float width,
                        float lifetime, bool depthTested, uint32_t category);
    // The full form every shape goes through.
    static void AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category, float width);

    static void AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float lifetime, bool depthTested);
    static void AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float lifetime, bool depthTested, uint32_t category);
    static void AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float headWidth, float lifetime, bool depthTested);
    static void AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float headWidth, float lifetime, bool depthTested, uint32_t category);

    static void AddCross(const Point3d& centre, double size, const GLColor& color, float lifetime,
                         bool depthTested);
    static void AddCross(const Point3d& centre, double size, const GLColor& color, float lifetime,
                         bool depthTested, uint32_t category);

    static void AddBox(const Point3d& a, const Point3d& b, const GLColor& color, float lifetime,
                       bool depthTested);
    static void AddBox(const Point3d& a, const Point3d& b, const GLColor& color, float lifetime,
                       bool depthTested, uint32_t category);
    static void AddBoxCorners(const Point3d (&corners)[8], const GLColor& color, float lifetime,
                              bool depthTested);
    static void AddBoxCorners(const Point3d (&corners)[8], const GLColor& color, float lifetime,
                              bool depthTested, uint32_t category);
    static void AddOrientedBox(const Point3d& centre, const Point3d& halfA, const Point3d& halfB,
                               const Point3d& halfC, const GLColor& color, float lifetime,
                               bool depthTested);
    static void AddOrientedBox(const Point3d& centre, const Point3d& halfA, const Point3d& halfB,
                               const Point3d& halfC, const GLColor& color, float lifetime,
                               bool depthTested, uint32_t category);

    // Circles in the xz plane.
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested);
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested, uint32_t category);
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float lifetime, bool depthTested, uint32_t category);
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color, float width,
                          float lifetime, bool depthTested);
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color, float width,
                          float lifetime, bool depthTested, uint32_t category);
    static void AddCircle(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float width, float lifetime, bool depthTested, uint32_t category);
    // A circle in the plane of the axes u and v.
    static void AddCircle(const Point3d& centre, const Point3d& u, const Point3d& v, double radius,
                          const GLColor& color, int segments, float lifetime, bool depthTested,
                          uint32_t category, float width);

    static void AddSphere(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested);
    static void AddSphere(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested, uint32_t category);
    static void AddSphere(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float lifetime, bool depthTested, uint32_t category);

    static void AddCylinder(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                            float lifetime, bool depthTested);
    static void AddCylinder(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                            float lifetime, bool depthTested, uint32_t category);
    static void AddCone(const Point3d& base, const Point3d& apex, double radius,
                        const GLColor& color, float lifetime, bool depthTested);
    static void AddCone(const Point3d& base, const Point3d& apex, double radius,
                        const GLColor& color, float lifetime, bool depthTested, uint32_t category);
    static void AddCapsule(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                           float lifetime, bool depthTested);
    static void AddCapsule(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                           float lifetime, bool depthTested, uint32_t category);

    static void AddPolyline(const std::vector<Point3d>& points, const GLColor& color,
                            float lifetime, bool depthTested);
    static void AddPolyline(const std::vector<Point3d>& points, const GLColor& color,
                            float lifetime, bool depthTested, uint32_t category);
    static void AddPolyline(const std::vector<Point3d>& points, const GLColor& color, float width,
                            float lifetime, bool depthTested);
    static void AddPolyline(const std::vector<Point3d>& points, const GLColor& color, float width,
                            float lifetime, bool depthTested, uint32_t category);

    static void AddTriangle(const Point3d& a, const Point3d& b, const Point3d& c,
                            const GLColor& color, float lifetime, bool depthTested);
    static void AddTriangle(const Point3d& a, const Point3d& b, const Point3d& c,
                            const GLColor& color, float lifetime, bool depthTested,
                            uint32_t category);

    // An empty text is ignored.
    static void AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        float lifetime, bool depthTested);
    static void AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category);
    static void AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        const DebugLabelOptions& options, float lifetime, bool depthTested);
    static void AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        const DebugLabelOptions& options, float lifetime, bool depthTested,
                        uint32_t category);
};
