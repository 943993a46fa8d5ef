/*
 * Queues wireframe shapes and text labels given in world space and draws them with fixed-function
 * OpenGL. Shapes are broken down into single lines that all pass through one AddLine overload,
 * where the enabled flag, category mask and layer are checked. The queues and settings live in one
 * state object shared by the static methods without locking. Flush draws the queues but does not
 * empty them: Age removes timed items as they run out, DropOneFrame removes the others, and the
 * caller has to run both.
 */
#include "render/DebugDraw.h"

#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLLoader.h"
#include "render/Rend.h"
#include "render/TTF.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Lines whose widths differ by no more than this share one draw call.
constexpr float kWidthTolerance = 0.01f;
// Three position floats and then four colour floats; GroupLines writes this layout and the array
// pointers in LinePass must match it.
constexpr int kFloatsPerVertex = 7;

// Holds the defaults stamped on new items (layer, category, width, segments), the filters
// (enabled, mask, hiddenLayers) and the queues themselves. Changing a default leaves queued items
// as they are, while changing a filter also affects whether queued items are drawn.
struct DebugDrawState {
    std::string layer = "default";
    uint32_t category = 1;
    bool enabled = true;
    // An item passes when its category shares at least one bit with the mask, so an item of
    // category 0 is never accepted.
    uint32_t mask = 0xFFFFFFFFu;
    float lineWidth = 1.8f;
    int circleSegments = 32;
    // Names stamped on an item or passed to SetLayerVisible. Clear leaves them in place.
    std::set<std::string> knownLayers;
    std::set<std::string> hiddenLayers;
    std::vector<DebugLine> lines;
    std::vector<DebugLabel> labels;
    // Vertex scratch, one per width group of a pass; capacity is kept.
    std::vector<std::vector<float>> scratch;
    // Stays 0 until the first LinePass that has something to draw.
    GLuint vertexBuffer = 0;
};

// The object is built on the first call, so it is ready even for code that runs during static
// initialisation.
DebugDrawState& State() {
    static DebugDrawState state;
    return state;
}

// Returns a reference to the argument itself or to the static default, so the result must not
// outlive the string passed in.
const std::string& LayerName(const std::string& layer) {
    static const std::string kDefault = "default";
    return layer.empty() ? kDefault : layer;
}

// NaN counts as the smallest width.
float ClampWidth(float width) {
    // Written as a negated comparison because every comparison with NaN is false; a plain width <
    // 1 would let NaN through.
    if (!(width >= 1.0f)) {
        return 1.0f;
    }
    return std::min(width, 12.0f);
}

// The lower bound also keeps the ring loops from dividing by zero.
int ClampSegments(int segments) {
    return std::clamp(segments, 8, 256);
}

// Decides whether a new item is queued at all, using the current layer. A rejected item is gone:
// enabling its category or layer later does not bring it back.
bool Accepts(uint32_t category) {
    const DebugDrawState& s = State();
    return s.enabled && (category & s.mask) != 0 && s.hiddenLayers.count(s.layer) == 0;
}

// The settings every queued item takes: its lifetime (timed when above 0),
// depth flag, category and the current layer, which becomes known.
template <typename Item>
void Stamp(Item& item, float lifetime, bool depthTested, uint32_t category) {
    DebugDrawState& s = State();
    // A lifetime of zero or below gives an untimed item, which stays until DropOneFrame or Clear.
    item.lifetime = std::max(lifetime, 0.0f);
    item.timed = lifetime > 0.0f;
    item.depthTested = depthTested;
    item.category = category;
    item.layer = s.layer;
    s.knownLayers.insert(s.layer);
}

// Decides whether a queued item is drawn in the given depth pass, using the layer stored in the
// item and not the current one. Hiding a layer therefore hides items already queued without
// removing them, and showing it again brings back those still alive.
bool Visible(bool itemDepthTested, uint32_t category, const std::string& layer, bool pass) {
    const DebugDrawState& s = State();
    return itemDepthTested == pass && (category & s.mask) != 0 && s.hiddenLayers.count(layer) == 0;
}

// This and the next helpers return their result by value so that vector expressions can be nested.
Point3d Add(const Point3d& a, const Point3d& b) {
    Point3d out;
    return Add3(out, a, b);
}

Point3d Sub(const Point3d& a, const Point3d& b) {
    Point3d out;
    return Sub3(out, a, b);
}

Point3d Scale(const Point3d& v, double k) {
    return {v.x * k, v.y * k, v.z * k};
}

Point3d Cross(const Point3d& a, const Point3d& b) {
    Point3d out;
    return Cross3(out, a, b);
}

double Length(const Point3d& v) {
    return std::sqrt(Dot3(v, v));
}

// The unit vector of v, or fallback when v is (nearly) zero.
Point3d UnitOr(const Point3d& v, const Point3d& fallback) {
    const double length = Length(v);
    // The threshold avoids dividing by a length close to zero, which would give huge or undefined
    // components.
    return length > 1e-8 ? Scale(v, 1.0 / length) : fallback;
}

// Two unit axes perpendicular to the direction from a to b, for the rings of
// cylinders and cones.
void RingAxes(const Point3d& a, const Point3d& b, Point3d& u, Point3d& v) {
    const Point3d d = Sub(b, a);
    const bool degenerate = Length(d) <= 1e-8;
    // When a and b coincide the direction is taken as +y, so the rings lie flat in the xz plane.
    const Point3d direction = degenerate ? Point3d{0, 1, 0} : UnitOr(d, {0, 1, 0});
    // The reference must not be nearly parallel to the direction, or the cross product below would
    // shrink towards zero. Above 0.92, which is within about 23 degrees of the y axis, x is used
    // in place of y.
    const Point3d reference =
        degenerate || std::fabs(direction.y) > 0.92 ? Point3d{1, 0, 0} : Point3d{0, 1, 0};
    u = UnitOr(Cross(reference, direction), {1, 0, 0});
    v = UnitOr(Cross(direction, u), {0, 0, 1});
}

// Angle 0 lies at centre + radius * u and a quarter turn at centre + radius * v.
Point3d RingPoint(const Point3d& centre, const Point3d& u, const Point3d& v, double radius,
                  double angle) {
    return Add(centre, Add(Scale(u, radius * std::cos(angle)), Scale(v, radius * std::sin(angle))));
}

// Joins n points of the ring by n chords, the last ending at a full turn so that the ring closes.
// The axes are used as given: they must be perpendicular unit vectors for a true circle, and other
// lengths stretch it. A negative radius counts as 0, which still queues n lines of no length.
void QueueCircle(const Point3d& centre, const Point3d& u, const Point3d& v, double radius,
                 const GLColor& color, int segments, float lifetime, bool depthTested,
                 uint32_t category, float width) {
    const int n = ClampSegments(segments);
    const double r = std::max(radius, 0.0);
    for (int k = 1; k <= n; ++k) {
        // With n = 8 the first chord runs from 0 to pi / 4 and the eighth from 7 pi / 4 to 2 pi.
        const double a0 = (k - 1) * 2.0 * kPi / n;
        const double a1 = k * 2.0 * kPi / n;
        DebugDraw::AddLine(RingPoint(centre, u, v, r, a0), RingPoint(centre, u, v, r, a1), color,
                           lifetime, depthTested, category, width);
    }
}

// Draws three circles around the centre, in the xy, xz and yz planes, whatever the view direction.
// That makes three lines per step, so 32 segments queue 96 lines.
void QueueSphere(const Point3d& centre, double radius, const GLColor& color, int segments,
                 float lifetime, bool depthTested, uint32_t category) {
    const int n = ClampSegments(segments);
    const double r = std::max(radius, 0.0);
    const float width = State().lineWidth;
    for (int k = 0; k < n; ++k) {
        const double a0 = k * 2.0 * kPi / n;
        const double a1 = (k + 1) * 2.0 * kPi / n;
        const double c0 = r * std::cos(a0), s0 = r * std::sin(a0);
        const double c1 = r * std::cos(a1), s1 = r * std::sin(a1);
        DebugDraw::AddLine(Add(centre, {c0, s0, 0}), Add(centre, {c1, s1, 0}), color, lifetime,
                           depthTested, category, width);
        DebugDraw::AddLine(Add(centre, {c0, 0, s0}), Add(centre, {c1, 0, s1}), color, lifetime,
                           depthTested, category, width);
        DebugDraw::AddLine(Add(centre, {0, c0, s0}), Add(centre, {0, c1, s1}), color, lifetime,
                           depthTested, category, width);
    }
}

// Draws twelve edges as index pairs into the eight corners. The pairs must suit the order in which
// the caller filled the corners, which differs between AddBoxCorners and AddOrientedBox.
void QueueEdges(const Point3d (&corners)[8], const int (&edges)[12][2], const GLColor& color,
                float lifetime, bool depthTested, uint32_t category) {
    const float width = State().lineWidth;
    for (const auto& edge : edges) {
        DebugDraw::AddLine(corners[edge[0]], corners[edge[1]], color, lifetime, depthTested,
                           category, width);
    }
}

// Draws a ring at each end and eight straight lines between them. Both rings use the same axes, so
// equal angles face each other and the side lines do not twist. With the default 32 segments this
// comes to 32 + 32 + 8 = 72 lines.
void QueueCylinder(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                   float lifetime, bool depthTested, uint32_t category) {
    Point3d u, v;
    RingAxes(a, b, u, v);
    const DebugDrawState& s = State();
    const float width = s.lineWidth;
    const int segments = s.circleSegments;
    QueueCircle(a, u, v, radius, color, segments, lifetime, depthTested, category, width);
    QueueCircle(b, u, v, radius, color, segments, lifetime, depthTested, category, width);
    const double r = std::max(radius, 0.0);
    // The side lines stand 45 degrees apart. They meet corners of the rings when the segment count
    // is a multiple of 8; otherwise some end slightly outside a chord.
    for (int k = 0; k < 8; ++k) {
        const double angle = k * kPi / 4.0;
        DebugDraw::AddLine(RingPoint(a, u, v, r, angle), RingPoint(b, u, v, r, angle), color,
                           lifetime, depthTested, category, width);
    }
}

void QueuePolyline(const std::vector<Point3d>& points, const GLColor& color, float width,
                   float lifetime, bool depthTested, uint32_t category) {
    // Starting at 1 makes an empty list or a single point queue nothing, with no size() - 1 that
    // could wrap around.
    for (size_t i = 1; i < points.size(); ++i) {
        DebugDraw::AddLine(points[i - 1], points[i], color, lifetime, depthTested, category, width);
    }
}

// Removes the items whose timed flag equals the argument and keeps the order of the rest.
template <typename Item>
void DropIf(std::vector<Item>& items, bool timed) {
    std::erase_if(items, [timed](const Item& item) { return item.timed == timed; });
}

// Index of the listed width that w counts as, or -1.
int WidthGroup(const std::vector<float>& widths, float w) {
    for (size_t i = 0; i < widths.size(); ++i) {
        // Each width is compared with the one that opened the group, so groups do not drift. After
        // 1.800, a width of 1.808 joins the group, while 1.816 opens a new one. The whole group is
        // then drawn with the width that opened it.
        if (std::fabs(widths[i] - w) <= kWidthTolerance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sorts the visible lines of one pass into width groups (first-seen order,
// widths within the tolerance of a listed one joining it) and fills each
// group's vertices; answers the groups' widths.
std::vector<float> GroupLines(bool depthTested, bool fillVertices) {
    DebugDrawState& s = State();
    std::vector<float> widths;
    // All groups are emptied, including those this pass may not use, because scratch can hold more
    // groups than there are widths now. Clearing keeps their memory for the next frame.
    if (fillVertices) {
        for (auto& group : s.scratch) {
            group.clear();
        }
    }
    for (const DebugLine& line : s.lines) {
        if (!Visible(line.depthTested, line.category, line.layer, depthTested)) {
            continue;
        }
        int group = WidthGroup(widths, line.width);
        if (group < 0) {
            group = static_cast<int>(widths.size());
            widths.push_back(line.width);
        }
        // Without vertices only the list of widths is wanted, and scratch stays untouched.
        if (!fillVertices) {
            continue;
        }
        // A group has the same index in scratch as in widths. The resize can move the inner
        // vectors, so the reference below is taken after it.
        if (s.scratch.size() <= static_cast<size_t>(group)) {
            s.scratch.resize(static_cast<size_t>(group) + 1);
        }
        std::vector<float>& v = s.scratch[static_cast<size_t>(group)];
        // Each line adds two vertices of seven floats, so 14 floats in all.
        for (const Point3d* p : {&line.from, &line.to}) {
            v.insert(v.end(),
                     {static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z),
                      line.color.r, line.color.g, line.color.b, line.color.a});
        }
    }
    return widths;
}

// Draws the visible lines of one depth setting, one draw call per width group. It relies on Flush
// for blending, depth test and texture state, and puts back the buffer binding and the two client
// array switches that it changes itself.
void LinePass(bool depthTested) {
    DebugDrawState& s = State();
    const std::vector<float> widths = GroupLines(depthTested, true);
    if (widths.empty()) {
        return;
    }
    // Made on first use, since it needs a current OpenGL context. If no name comes back the pass
    // draws nothing, and the next pass tries again.
    if (s.vertexBuffer == 0) {
        GLuint name = 0;
        GLLoader::glGenBuffers(1, &name);
        s.vertexBuffer = name;
    }
    if (s.vertexBuffer == 0) {
        return;
    }
    GLint savedBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    const GLboolean savedVertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    const GLboolean savedColorArray = glIsEnabled(GL_COLOR_ARRAY);
    GLLoader::glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
    // With the buffer bound, these pointers are byte offsets into it, so the binding has to come
    // first. The stride is 28 bytes and the colour starts at byte 12.
    glVertexPointer(3, GL_FLOAT, kStride, nullptr);
    glColorPointer(4, GL_FLOAT, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));

    for (size_t group = 0; group < widths.size(); ++group) {
        const std::vector<float>& v = s.scratch[group];
        if (v.empty()) {
            continue;
        }
        // The line width is OpenGL state and not a vertex attribute, which is why lines are
        // grouped by width.
        Rend::SetLineWidth(widths[group]);
        // New contents replace those of the previous group in the same buffer object, so the
        // pointers set above remain valid.
        GLLoader::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)),
                               v.data(), GL_DYNAMIC_DRAW);
        // GL_LINES takes vertices in pairs: 28 floats are 4 vertices, hence 2 lines.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / kFloatsPerVertex));
    }

    if (!savedColorArray) {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (!savedVertexArray) {
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    GLLoader::glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedBuffer));
}

void SetEnabledState(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Draws the visible labels of one depth setting as text at their projected positions. The matrices
// and the viewport are read from OpenGL at this moment, so the scene's camera must still be loaded
// when Flush is called. Without a renderer or a font it draws nothing.
void LabelPass(bool depthTested) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !rend->font) {
        return;
    }
    TTF& font = *rend->font;
    double modelview[16];
    double projection[16];
    int viewport[4] = {0, 0, 0, 0};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A viewport without area gives no usable window position.
    if (viewport[2] <= 0 || viewport[3] <= 0) {
        return;
    }
    int windowWidth = 1;
    int windowHeight = 1;
    // The viewport may cover only a part of the window, while the text position is relative to the
    // whole window, so both sizes are needed.
    CoreScreenSize(windowWidth, windowHeight);
    const bool savedDepth = glIsEnabled(GL_DEPTH_TEST);
    const bool savedTexture = Rend::IsTexture2DEnabled();
    SetEnabledState(GL_DEPTH_TEST, depthTested);
    // Flush turned texturing off for the lines, so it is switched on for the text here and put
    // back afterwards.
    Rend::SetTexture2D(true);
    const int size = std::max(rend->toastFontSize, 8);
    for (const DebugLabel& label : State().labels) {
        if (!Visible(label.depthTested, label.category, label.layer, depthTested)) {
            continue;
        }
        float x = 0, y = 0, alpha = 1;
        if (!DebugDraw::ProjectLabel(label, modelview, projection, viewport, windowWidth,
                                     windowHeight, x, y, alpha)) {
            continue;
        }
        GLColor color = label.color;
        // The projected alpha already contains the label's own alpha times the distance fade, so
        // it replaces the value and is not multiplied in again.
        color.a = alpha;
        const char* text = label.text.c_str();
        // 2 ends the text at the position, 1 centres it there, and any other value uses plain
        // DrawText.
        switch (label.options.alignment) {
            case 2:
                font.DrawTextRight(text, x, y, 0.04f, size, color);
                break;
            case 1:
                font.DrawTextCentered(text, x, y, 0.04f, size, color);
                break;
            default:
                font.DrawText(text, x, y, 0.04f, size, color);
                break;
        }
    }
    Rend::SetTexture2D(savedTexture);
    SetEnabledState(GL_DEPTH_TEST, savedDepth);
}

// Column-major 4 x 4 matrix times (x, y, z, w).
void Transform(const double m[16], const double in[4], double out[4]) {
    for (int row = 0; row < 4; ++row) {
        // Element (row, column) is at m[4 * column + row], so the translation sits at 12 to 14.
        // Input and output must be different arrays, since all of in is read again for each row.
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
}

} // namespace

// Switching off drops everything queued, timed items included, so switching on again starts empty.
void DebugDraw::SetEnabled(bool enabled) {
    State().enabled = enabled;
    if (!enabled) {
        Clear();
    }
}

bool DebugDraw::IsEnabled() {
    return State().enabled;
}

// Empties both queues but keeps the settings, the layer lists, the scratch capacity and the vertex
// buffer.
void DebugDraw::Clear() {
    DebugDrawState& s = State();
    s.lines.clear();
    s.labels.clear();
    for (auto& group : s.scratch) {
        group.clear();
    }
}

void DebugDraw::SetCategoryEnabled(uint32_t bits, bool enabled) {
    DebugDrawState& s = State();
    // Only the given bits change: with mask 15, switching off bits 5 leaves 10.
    s.mask = enabled ? (s.mask | bits) : (s.mask & ~bits);
}

// True when at least one of the bits is on, not only when all are: with mask 2, asking for 3
// answers true.
bool DebugDraw::IsCategoryEnabled(uint32_t bits) {
    return (State().mask & bits) != 0;
}

// An empty name stands for "default". Hiding a layer keeps its queued items, and timed ones go on
// ageing while hidden.
void DebugDraw::SetLayerVisible(const std::string& layer, bool visible) {
    DebugDrawState& s = State();
    const std::string& name = LayerName(layer);
    s.knownLayers.insert(name);
    if (visible) {
        s.hiddenLayers.erase(name);
    } else {
        s.hiddenLayers.insert(name);
    }
}

bool DebugDraw::IsLayerVisible(const std::string& layer) {
    return State().hiddenLayers.count(LayerName(layer)) == 0;
}

// Applies to shapes queued from now on that are given no width of their own; queued lines keep
// theirs.
void DebugDraw::SetLineWidth(float width) {
    State().lineWidth = ClampWidth(width);
}

float DebugDraw::GetLineWidth() {
    return State().lineWidth;
}

void DebugDraw::SetCircleSegments(int segments) {
    State().circleSegments = ClampSegments(segments);
}

int DebugDraw::GetCircleSegments() {
    return State().circleSegments;
}

// Counts everything in the queues, including items whose category or layer is switched off at the
// moment.
DebugDrawStats DebugDraw::GetStats() {
    const DebugDrawState& s = State();
    DebugDrawStats stats;
    stats.lines = s.lines.size();
    stats.labels = s.labels.size();
    for (const DebugLine& line : s.lines) {
        // The conditional picks one of the two counters itself, and the increment applies to that
        // one.
        ++(line.timed ? stats.timedLines : stats.oneFrameLines);
    }
    for (const DebugLabel& label : s.labels) {
        ++(label.timed ? stats.timedLabels : stats.oneFrameLabels);
    }
    stats.knownLayers = s.knownLayers.size();
    stats.hiddenLayers = s.hiddenLayers.size();
    return stats;
}

// Hands out the live queue and not a copy: adding, ageing or clearing can invalidate references to
// its elements.
const std::vector<DebugLine>& DebugDraw::Lines() {
    return State().lines;
}

const std::vector<DebugLabel>& DebugDraw::Labels() {
    return State().labels;
}

// Sets the layer for items queued while this object lives. The destructor puts the saved one back,
// so nested scopes must end in reverse order, as local variables do.
DebugDraw::ScopedLayer::ScopedLayer(const std::string& layer) : saved_(State().layer) {
    State().layer = LayerName(layer);
}

DebugDraw::ScopedLayer::~ScopedLayer() {
    State().layer = saved_;
}

// Affects only calls that pass no category; an explicit category argument overrides it.
DebugDraw::ScopedCategory::ScopedCategory(uint32_t category) : saved_(State().category) {
    State().category = category;
}

DebugDraw::ScopedCategory::~ScopedCategory() {
    State().category = saved_;
}

// Takes elapsed time off the timed items and removes those that have run out; nothing ages while
// drawing is disabled. A lifetime of 0.05 with steps of 0.02 goes to 0.03, 0.01 and below zero, so
// the item disappears in the third call.
void DebugDraw::Age(float seconds) {
    DebugDrawState& s = State();
    if (!s.enabled) {
        return;
    }
    // A negative time step counts as 0, so it cannot lengthen a lifetime.
    const float step = std::max(seconds, 0.0f);
    auto age = [step](auto& items) {
        for (auto& item : items) {
            if (item.timed) {
                item.lifetime -= step;
            }
        }
        // The timed flag has to be tested as well, because one-frame items carry a lifetime of 0
        // and would be removed here too early.
        std::erase_if(items, [](const auto& item) { return item.timed && item.lifetime <= 0.0f; });
    };
    age(s.lines);
    age(s.labels);
}

// Until this runs, each Flush draws the one-frame items again, so it belongs after the last Flush
// of a frame.
void DebugDraw::DropOneFrame() {
    DebugDrawState& s = State();
    DropIf(s.lines, false);
    DropIf(s.labels, false);
}

// Lists the widths that LinePass would use, in the same order. It makes no OpenGL calls and works
// without a context.
std::vector<float> DebugDraw::VisibleLineWidths(bool depthTested) {
    return GroupLines(depthTested, false);
}

// Draws lines first and labels after them, within each kind the depth-tested items before the
// others. The order matters because items without depth test are meant to end up on top of the
// tested ones. It needs the context current and the scene's matrices loaded, and it leaves both
// queues unchanged.
void DebugDraw::Flush(bool withLabels) {
    DebugDrawState& s = State();
    if (!s.enabled || (s.lines.empty() && s.labels.empty())) {
        return;
    }
    if (Rend* rend = CoreRenderer()) {
        rend->ForgetFrameColours();
    }
    // The settings are read before the first change below, so that they can be put back at the
    // end.
    const bool savedDepth = glIsEnabled(GL_DEPTH_TEST);
    const bool savedBlend = glIsEnabled(GL_BLEND);
    const bool savedLighting = glIsEnabled(GL_LIGHTING);
    const bool savedTexture = Rend::IsTexture2DEnabled();
    GLboolean savedDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &savedDepthMask);
    GLfloat savedLineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &savedLineWidth);

    glDisable(GL_LIGHTING);
    Rend::SetTexture2D(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes the lines do not hide each other or anything drawn later, yet they can
    // still be hidden by the scene in the tested pass.
    glDepthMask(GL_FALSE);
    Rend::SetLineWidth(s.lineWidth);

    // Each pass depends on the depth test set just before it; LinePass does not set it.
    glEnable(GL_DEPTH_TEST);
    LinePass(true);
    glDisable(GL_DEPTH_TEST);
    LinePass(false);
    if (withLabels) {
        // LabelPass sets the depth test for itself and restores it.
        LabelPass(true);
        LabelPass(false);
    }

    Rend::SetLineWidth(savedLineWidth);
    glDepthMask(savedDepthMask);
    Rend::SetTexture2D(savedTexture);
    SetEnabledState(GL_LIGHTING, savedLighting);
    SetEnabledState(GL_BLEND, savedBlend);
    SetEnabledState(GL_DEPTH_TEST, savedDepth);
}

void DebugDraw::DrawOverlay(Vextra* /*shell*/) {}

// Takes a label from world space through eye and clip space to a position in the window, with -1
// to 1 spanning its full width and height. False means the label is not to be drawn: too far away,
// not projectable, or outside the depth range. In that case x and y are left untouched, though
// alpha has already been written. Labels beyond a side edge of the window still answer true.
bool DebugDraw::ProjectLabel(const DebugLabel& label, const double modelview[16],
                             const double projection[16], const int viewport[4], int windowWidth,
                             int windowHeight, float& x, float& y, float& alpha) {
    const double position[4] = {label.position.x, label.position.y, label.position.z, 1.0};
    double eye[4];
    Transform(modelview, position, eye);
    alpha = label.color.a;
    // A fade distance of 0 or below turns fading off, and the label shows at any distance within
    // the depth range.
    const double fade = label.options.fadeDistance;
    if (fade > 0.0) {
        const double d = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        if (d > fade) {
            return false;
        }
        if (d > 0.75 * fade) {
            // The last quarter of the distance fades linearly. With a fade distance of 100 the
            // label keeps its full alpha up to 75, has 1 - 15 / 25 = 0.4 of it at 90, and reaches
            // 0 at 100. The lower bound of 0.001 avoids dividing by almost nothing for tiny
            // distances.
            const double k = 1.0 - (d - 0.75 * fade) / std::max(fade - 0.75 * fade, 0.001);
            alpha = static_cast<float>(alpha * std::clamp(k, 0.0, 1.0));
        }
    }
    double clip[4];
    Transform(projection, eye, clip);
    const double w = clip[3];
    // Such a point has no finite projection, and the divisions below would overflow.
    if (std::fabs(w) < 1e-12) {
        return false;
    }
    // 0 is the near plane and 1 the far plane. With a usual perspective projection this also
    // rejects points behind the eye, whose depth comes out above 1.
    const double depth = (clip[2] / w + 1.0) / 2.0;
    if (depth < 0.0 || depth > 1.0) {
        return false;
    }
    // Goes to window pixels through the viewport first and then back to -1 to 1 over the whole
    // window. With a viewport 400 wide at the left of an 800 wide window, its middle is pixel 200
    // and x becomes 400 / 800 - 1 = -0.5.
    const double windowX = viewport[0] + viewport[2] * (clip[0] / w + 1.0) / 2.0;
    const double windowY = viewport[1] + viewport[3] * (clip[1] / w + 1.0) / 2.0;
    const double W = std::max(windowWidth, 1);
    const double H = std::max(windowHeight, 1);
    x = static_cast<float>(2.0 * windowX / W - 1.0 + 2.0 * label.options.xOffset / W);
    // Offsets are in pixels, and 2 / H is one pixel in these units: an offset of 14 in a window
    // 700 high moves the text up by 0.04.
    y = static_cast<float>(2.0 * windowY / H - 1.0 + 2.0 * label.options.yOffset / H);
    return true;
}

// Lines.

void DebugDraw::AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested) {
    // The category and the width are read from the state at the time of the call, so a scope that
    // is active now applies even if the line is drawn later.
    AddLine(from, to, color, lifetime, depthTested, State().category, State().lineWidth);
}

void DebugDraw::AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category) {
    AddLine(from, to, color, lifetime, depthTested, category, State().lineWidth);
}

void DebugDraw::AddLine(const Point3d& from, const Point3d& to, const GLColor& color, float width,
                        float lifetime, bool depthTested) {
    AddLine(from, to, color, lifetime, depthTested, State().category, width);
}

void DebugDraw::AddLine(const Point3d& from, const Point3d& to, const GLColor& color, float width,
                        float lifetime, bool depthTested, uint32_t category) {
    // The argument order selects the overload with the width last. Passing the width first here
    // would match this same overload and recurse without end.
    AddLine(from, to, color, lifetime, depthTested, category, width);
}

void DebugDraw::AddLine(const Point3d& from, const Point3d& to, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category, float width) {
    // The check comes before Stamp, so a rejected line does not make its layer known either.
    if (!Accepts(category)) {
        return;
    }
    DebugLine line;
    line.from = from;
    line.to = to;
    line.color = color;
    line.width = ClampWidth(width);
    Stamp(line, lifetime, depthTested, category);
    State().lines.push_back(std::move(line));
}

// Arrows.

void DebugDraw::AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float lifetime, bool depthTested) {
    AddArrow(from, to, color, State().lineWidth, lifetime, depthTested, State().category);
}

void DebugDraw::AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float lifetime, bool depthTested, uint32_t category) {
    AddArrow(from, to, color, State().lineWidth, lifetime, depthTested, category);
}

// headWidth is the line width of the head strokes, not the size of the head; the shaft keeps the
// current line width.
void DebugDraw::AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float headWidth, float lifetime, bool depthTested) {
    AddArrow(from, to, color, headWidth, lifetime, depthTested, State().category);
}

// Queues five lines: the shaft and four strokes from the tip back to points around it, two along
// each of two perpendicular axes, so that the head is visible from any side.
void DebugDraw::AddArrow(const Point3d& from, const Point3d& to, const GLColor& color,
                         float headWidth, float lifetime, bool depthTested, uint32_t category) {
    const Point3d d = Sub(to, from);
    const double length = Length(d);
    const bool degenerate = length <= 1e-8;
    // With equal ends there is no direction, so +z is used and only a head of the smallest size is
    // seen.
    const Point3d direction = degenerate ? Point3d{0, 0, 1} : Scale(d, 1.0 / length);
    // Switches to x when the arrow is nearly parallel to y, so that the cross product keeps a
    // usable length.
    const Point3d reference =
        !degenerate && std::fabs(direction.y) > 0.92 ? Point3d{1, 0, 0} : Point3d{0, 1, 0};
    const Point3d side = UnitOr(Cross(direction, reference), {1, 0, 0});
    const Point3d up = UnitOr(Cross(side, direction), {1, 0, 0});
    // The head takes 16% of the length but at least 0.15: a length of 10 gives 1.6 and a spread of
    // 0.72, a length of 0.5 gives 0.15 and 0.0675. On arrows shorter than 0.15 the head reaches
    // back past the start.
    const double head = std::max(0.16 * length, 0.15);
    const double spread = 0.45 * head;
    const Point3d base = Sub(to, Scale(direction, head));

    AddLine(from, to, color, lifetime, depthTested, category, State().lineWidth);
    const Point3d tips[4] = {Add(base, Scale(side, spread)), Sub(base, Scale(side, spread)),
                             Add(base, Scale(up, spread)), Sub(base, Scale(up, spread))};
    for (const Point3d& tip : tips) {
        AddLine(to, tip, color, lifetime, depthTested, category, headWidth);
    }
}

// Cross and boxes.

void DebugDraw::AddCross(const Point3d& centre, double size, const GLColor& color, float lifetime,
                         bool depthTested) {
    AddCross(centre, size, color, lifetime, depthTested, State().category);
}

void DebugDraw::AddCross(const Point3d& centre, double size, const GLColor& color, float lifetime,
                         bool depthTested, uint32_t category) {
    // size is the full length of each arm, so a size of 2 reaches 1 to either side of the centre.
    // A negative size counts as 0.
    const double half = std::max(size, 0.0) / 2.0;
    const float width = State().lineWidth;
    const Point3d axes[3] = {{half, 0, 0}, {0, half, 0}, {0, 0, half}};
    for (const Point3d& axis : axes) {
        AddLine(Sub(centre, axis), Add(centre, axis), color, lifetime, depthTested, category,
                width);
    }
}

void DebugDraw::AddBox(const Point3d& a, const Point3d& b, const GLColor& color, float lifetime,
                       bool depthTested) {
    AddBox(a, b, color, lifetime, depthTested, State().category);
}

void DebugDraw::AddBox(const Point3d& a, const Point3d& b, const GLColor& color, float lifetime,
                       bool depthTested, uint32_t category) {
    // a and b may be any two opposite corners; neither has to be the smaller one. Corners 0 to 3
    // go around the face at a.z and 4 to 7 around the face at b.z in the same order, as
    // AddBoxCorners expects.
    const Point3d corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                                {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    AddBoxCorners(corners, color, lifetime, depthTested, category);
}

void DebugDraw::AddBoxCorners(const Point3d (&corners)[8], const GLColor& color, float lifetime,
                              bool depthTested) {
    AddBoxCorners(corners, color, lifetime, depthTested, State().category);
}

void DebugDraw::AddBoxCorners(const Point3d (&corners)[8], const GLColor& color, float lifetime,
                              bool depthTested, uint32_t category) {
    // The first eight pairs go around the two faces and the last four join corner i to corner i +
    // 4. Callers must give corners in that order, or the lines cross the box.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    QueueEdges(corners, kEdges, color, lifetime, depthTested, category);
}

void DebugDraw::AddOrientedBox(const Point3d& centre, const Point3d& halfA, const Point3d& halfB,
                               const Point3d& halfC, const GLColor& color, float lifetime,
                               bool depthTested) {
    AddOrientedBox(centre, halfA, halfB, halfC, color, lifetime, depthTested, State().category);
}

// Each half vector gives both the direction and half the length of one side. They are used as they
// come, so vectors that are not perpendicular draw a slanted box.
void DebugDraw::AddOrientedBox(const Point3d& centre, const Point3d& halfA, const Point3d& halfB,
                               const Point3d& halfC, const GLColor& color, float lifetime,
                               bool depthTested, uint32_t category) {
    Point3d corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: 4 for halfA, 2 for halfB and 1 for halfC. Corner 5 is
        // therefore centre + halfA - halfB + halfC.
        const Point3d a = (i & 4) ? halfA : Scale(halfA, -1.0);
        const Point3d b = (i & 2) ? halfB : Scale(halfB, -1.0);
        const Point3d c = (i & 1) ? halfC : Scale(halfC, -1.0);
        corners[i] = Add(centre, Add(a, Add(b, c)));
    }
    // Each pair differs in exactly one bit, which means one step along one side. The corner order
    // is not that of AddBoxCorners, so the box needs its own table.
    static const int kEdges[12][2] = {{0, 4}, {4, 6}, {6, 2}, {2, 0}, {1, 5}, {5, 7},
                                      {7, 3}, {3, 1}, {0, 1}, {4, 5}, {6, 7}, {2, 3}};
    QueueEdges(corners, kEdges, color, lifetime, depthTested, category);
}

// Circles and spheres.

namespace {
// Circles given without axes lie in the xz plane, at the constant y of their centre.
const Point3d kCircleU{1, 0, 0};
const Point3d kCircleV{0, 0, 1};
} // namespace

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, State().circleSegments, lifetime,
                depthTested, State().category, State().lineWidth);
}

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested, uint32_t category) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, State().circleSegments, lifetime,
                depthTested, category, State().lineWidth);
}

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float lifetime, bool depthTested, uint32_t category) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, segments, lifetime, depthTested,
                category, State().lineWidth);
}

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color, float width,
                          float lifetime, bool depthTested) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, State().circleSegments, lifetime,
                depthTested, State().category, width);
}

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color, float width,
                          float lifetime, bool depthTested, uint32_t category) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, State().circleSegments, lifetime,
                depthTested, category, width);
}

void DebugDraw::AddCircle(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float width, float lifetime, bool depthTested, uint32_t category) {
    QueueCircle(centre, kCircleU, kCircleV, radius, color, segments, lifetime, depthTested,
                category, width);
}

// The caller supplies the plane; u and v should be perpendicular unit vectors, since they are not
// normalised here.
void DebugDraw::AddCircle(const Point3d& centre, const Point3d& u, const Point3d& v, double radius,
                          const GLColor& color, int segments, float lifetime, bool depthTested,
                          uint32_t category, float width) {
    QueueCircle(centre, u, v, radius, color, segments, lifetime, depthTested, category, width);
}

void DebugDraw::AddSphere(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested) {
    QueueSphere(centre, radius, color, State().circleSegments, lifetime, depthTested,
                State().category);
}

void DebugDraw::AddSphere(const Point3d& centre, double radius, const GLColor& color,
                          float lifetime, bool depthTested, uint32_t category) {
    QueueSphere(centre, radius, color, State().circleSegments, lifetime, depthTested, category);
}

void DebugDraw::AddSphere(const Point3d& centre, double radius, const GLColor& color, int segments,
                          float lifetime, bool depthTested, uint32_t category) {
    QueueSphere(centre, radius, color, segments, lifetime, depthTested, category);
}

// Cylinders, cones and capsules.

void DebugDraw::AddCylinder(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                            float lifetime, bool depthTested) {
    QueueCylinder(a, b, radius, color, lifetime, depthTested, State().category);
}

void DebugDraw::AddCylinder(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                            float lifetime, bool depthTested, uint32_t category) {
    QueueCylinder(a, b, radius, color, lifetime, depthTested, category);
}

void DebugDraw::AddCone(const Point3d& base, const Point3d& apex, double radius,
                        const GLColor& color, float lifetime, bool depthTested) {
    AddCone(base, apex, radius, color, lifetime, depthTested, State().category);
}

// Draws the base ring and eight lines from it to the apex, 40 lines at the default segment count.
// If base and apex coincide the result is a flat ring in the xz plane with spokes.
void DebugDraw::AddCone(const Point3d& base, const Point3d& apex, double radius,
                        const GLColor& color, float lifetime, bool depthTested, uint32_t category) {
    Point3d u, v;
    RingAxes(base, apex, u, v);
    const float width = State().lineWidth;
    QueueCircle(base, u, v, radius, color, State().circleSegments, lifetime, depthTested, category,
                width);
    const double r = std::max(radius, 0.0);
    for (int k = 0; k < 8; ++k) {
        AddLine(RingPoint(base, u, v, r, k * kPi / 4.0), apex, color, lifetime, depthTested,
                category, width);
    }
}

void DebugDraw::AddCapsule(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                           float lifetime, bool depthTested) {
    AddCapsule(a, b, radius, color, lifetime, depthTested, State().category);
}

// Puts a whole sphere at each end and not a half one, so circles also show inside the cylinder. At
// the default 32 segments that makes 72 + 96 + 96 = 264 lines.
void DebugDraw::AddCapsule(const Point3d& a, const Point3d& b, double radius, const GLColor& color,
                           float lifetime, bool depthTested, uint32_t category) {
    QueueCylinder(a, b, radius, color, lifetime, depthTested, category);
    const int segments = State().circleSegments;
    QueueSphere(a, radius, color, segments, lifetime, depthTested, category);
    QueueSphere(b, radius, color, segments, lifetime, depthTested, category);
}

// Polylines and triangles.

void DebugDraw::AddPolyline(const std::vector<Point3d>& points, const GLColor& color,
                            float lifetime, bool depthTested) {
    // The line stays open; to close it, repeat the first point at the end, as AddTriangle does.
    QueuePolyline(points, color, State().lineWidth, lifetime, depthTested, State().category);
}

void DebugDraw::AddPolyline(const std::vector<Point3d>& points, const GLColor& color,
                            float lifetime, bool depthTested, uint32_t category) {
    QueuePolyline(points, color, State().lineWidth, lifetime, depthTested, category);
}

void DebugDraw::AddPolyline(const std::vector<Point3d>& points, const GLColor& color, float width,
                            float lifetime, bool depthTested) {
    QueuePolyline(points, color, width, lifetime, depthTested, State().category);
}

void DebugDraw::AddPolyline(const std::vector<Point3d>& points, const GLColor& color, float width,
                            float lifetime, bool depthTested, uint32_t category) {
    QueuePolyline(points, color, width, lifetime, depthTested, category);
}

void DebugDraw::AddTriangle(const Point3d& a, const Point3d& b, const Point3d& c,
                            const GLColor& color, float lifetime, bool depthTested) {
    AddTriangle(a, b, c, color, lifetime, depthTested, State().category);
}

void DebugDraw::AddTriangle(const Point3d& a, const Point3d& b, const Point3d& c,
                            const GLColor& color, float lifetime, bool depthTested,
                            uint32_t category) {
    // The repeated first corner adds the third side. Only the outline is drawn, with no filling.
    QueuePolyline({a, b, c, a}, color, State().lineWidth, lifetime, depthTested, category);
}

// Labels.

void DebugDraw::AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        float lifetime, bool depthTested) {
    AddText(position, text, color, DebugLabelOptions{}, lifetime, depthTested, State().category);
}

void DebugDraw::AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        float lifetime, bool depthTested, uint32_t category) {
    AddText(position, text, color, DebugLabelOptions{}, lifetime, depthTested, category);
}

void DebugDraw::AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        const DebugLabelOptions& options, float lifetime, bool depthTested) {
    AddText(position, text, color, options, lifetime, depthTested, State().category);
}

void DebugDraw::AddText(const Point3d& position, const std::string& text, const GLColor& color,
                        const DebugLabelOptions& options, float lifetime, bool depthTested,
                        uint32_t category) {
    // Labels go through the same filter as lines; an empty text is dropped as well, since it would
    // draw nothing.
    if (text.empty() || !Accepts(category)) {
        return;
    }
    DebugLabel label;
    label.position = position;
    label.text = text;
    label.color = color;
    label.options = options;
    Stamp(label, lifetime, depthTested, category);
    State().labels.push_back(std::move(label));
}

// The demonstration scene.

void DebugDraw::Demo(const Point3d& o, double scale, float lifetime) {
    // The whole scene is laid out in multiples of this size, and the lower bound keeps a zero or
    // negative scale from collapsing or mirroring it.
    const double a = std::max(scale, 0.1);
    // A layer of its own lets the whole scene be hidden by one SetLayerVisible call.
    ScopedLayer layer("debugdraw.demo");
    ScopedCategory category(1);
    auto at = [&o](double x, double y, double z) { return Add(o, {x, y, z}); };

    // Two overloads could accept these seven arguments through conversions; their exact types
    // select the one with width, lifetime, flag and category in that order.
    AddLine(o, at(a, 0, 0), {1, 0.1f, 0.1f, 1}, 3.0f, lifetime, true, 1u);
    AddLine(o, at(0, a, 0), {0.1f, 1, 0.1f, 1}, 3.0f, lifetime, true, 1u);
    AddLine(o, at(0, 0, a), {0.1f, 0.35f, 1, 1}, 3.0f, lifetime, true, 1u);
    AddArrow(at(-a, 0, -a), at(0, 0.65 * a, -a), {1, 0.85f, 0.1f, 1}, 2.5f, lifetime, true, 1u);
    AddCross(at(0, 0, a), 0.35 * a, {1, 1, 1, 1}, lifetime, true, 1u);
    AddBox(at(-0.45 * a, -0.15 * a, -0.45 * a), at(0.45 * a, 0.15 * a, 0.45 * a),
           {0.15f, 0.9f, 1, 1}, lifetime, true, 1u);
    // The second and third half vectors are perpendicular and equally long, which gives a box with
    // a square base turned about the y axis.
    AddOrientedBox(at(1.15 * a, 0, 0), {0, 0.2 * a, 0}, {0.25 * a, 0, 0.12 * a},
                   {-0.12 * a, 0, 0.25 * a}, {0.8f, 0.35f, 1, 1}, lifetime, true, 1u);
    AddCircle(o, {1, 0, 0}, {0, 0, 1}, 0.7 * a, {0, 0.9f, 0.55f, 1}, State().circleSegments,
              lifetime, true, 1u, 2.0f);
    AddSphere(at(-1.15 * a, 0, 0), 0.35 * a, {1, 0.55f, 0.15f, 1}, lifetime, true, 1u);
    AddCylinder(at(0, -0.2 * a, 1.25 * a), at(0, 0.45 * a, 1.25 * a), 0.18 * a, {0.2f, 0.8f, 1, 1},
                lifetime, true, 1u);
    AddCone(at(1.5 * a, 0, a), at(1.5 * a, 0.75 * a, a), 0.25 * a, {1, 0.25f, 0.45f, 1}, lifetime,
            true, 1u);
    AddCapsule(at(-1.5 * a, -0.2 * a, a), at(-1.5 * a, 0.45 * a, a), 0.18 * a,
               {0.75f, 0.9f, 0.2f, 1}, lifetime, true, 1u);
    // This line and the triangle below use categories 16 and 8, so each can be switched off
    // without the rest of the scene.
    AddPolyline({at(-a, 0.02, -1.5 * a), at(-0.35 * a, 0.02, -1.25 * a),
                 at(0.25 * a, 0.02, -1.55 * a), at(a, 0.02, -1.2 * a)},
                {1, 1, 0.2f, 1}, 3.5f, lifetime, true, 16u);
    AddTriangle(at(-0.4 * a, 0.03, 1.7 * a), at(0.4 * a, 0.03, 1.7 * a), at(0, 0.03, 2.2 * a),
                {0.25f, 1, 0.45f, 1}, lifetime, true, 8u);
    DebugLabelOptions options;
    options.alignment = 1;
    // Lifts the text 14 pixels above its projected point, whatever the distance.
    options.yOffset = 14;
    // Grows with the scene: at scale 1 the label starts to fade at 75 units from the eye and is
    // gone beyond 100.
    options.fadeDistance = static_cast<float>(100.0 * a);
    // Queued without depth test, so the shapes of the scene cannot hide the label.
    AddText(at(0, 0.9 * a, 0), "DebugDraw demo", {1, 1, 1, 1}, options, lifetime, false, 1u);
}
