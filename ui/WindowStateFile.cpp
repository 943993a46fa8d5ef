/*
 * Saves the shell's window layout as a JSON document and applies such a document back.
 * LoadWindowState resolves the path, reads, parses and checks the file, then hands it to
 * ApplyWindowStateJson, which repeats the checks because it also takes documents directly.
 * Applying has a fixed order: shell settings, the windows at zoom 1, the zoom, the maximising, and
 * last the stacking order. BuildWindowStateJson writes the same members, with window rectangles
 * divided by the zoom, and SaveWindowState puts them on disk.
 */
#include "ui/WindowStateFile.h"

#include "framework/AsciiText.h"
#include "framework/LaunchConfig.h"
#include "framework/RegularFile.h"
#include "framework/WriteJsonFileAtomic.h"
#include "framework/core/CoreAccess.h"
#include "render/Theme.h"
#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/StateJson.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <optional>
#include <set>
#include <vector>

namespace {

// Assumed for a document that names no preset, so such a document is applied only while this
// preset is the current one.
constexpr const char* kDefaultGfxPreset = "1440p";

// A window id in a list: an integer (signed or unsigned) within uint32.
std::optional<uint32_t> WindowIdOf(const nlohmann::json& value) {
    // Unsigned is tested first because is_number_integer is true for unsigned values too, and one
    // above the int64 range would not survive being read as signed.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v <= UINT32_MAX ? std::optional<uint32_t>(static_cast<uint32_t>(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        return v >= 0 && v <= UINT32_MAX ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                         : std::nullopt;
    }
    return std::nullopt;
}

// The saved stacking order names every window once and nothing else (an
// empty map needs no order at all).
bool DrawOrderIsCurrent(const Vextra& shell, const nlohmann::json& document) {
    const nlohmann::json* order = JsonMember(document, "draw_order");
    // Without a usable list the order counts as current only when there are no windows to name.
    if (order == nullptr || !order->is_array()) {
        return shell.windows.empty();
    }
    std::set<uint32_t> named;
    for (const nlohmann::json& entry : *order) {
        const std::optional<uint32_t> windowId = WindowIdOf(entry);
        // Three things make the order stale: an entry that is no id, an id without a window, and
        // an id named twice, for which insert reports false.
        if (!windowId || shell.GetWindow(*windowId) == nullptr || !named.insert(*windowId).second) {
            return false;
        }
    }
    // Map entries without a window need not be named, in line with BuildWindowStateJson, which
    // leaves them out.
    return std::all_of(shell.windows.begin(), shell.windows.end(), [&named](const auto& entry) {
        return !entry.second || named.count(entry.first) != 0;
    });
}

// The new window list: the saved order's windows, each once; then the old
// list's; then the rest of the map, ascending.
std::list<uint32_t> MergedDrawOrder(const Vextra& shell, const nlohmann::json& order) {
    std::vector<uint32_t> merged;
    // Drops unknown ids and repeats, so a stale order still gives a full list. With windows 1 to
    // 4, a saved order 3, 3, 9, 1 and an old list 1, 2, 3, the result is 3, 1, 2, 4.
    const auto add = [&](uint32_t windowId) {
        if (shell.GetWindow(windowId) != nullptr &&
            std::find(merged.begin(), merged.end(), windowId) == merged.end()) {
            merged.push_back(windowId);
        }
    };
    for (const nlohmann::json& entry : order) {
        if (const std::optional<uint32_t> windowId = WindowIdOf(entry)) {
            add(*windowId);
        }
    }
    for (const uint32_t windowId : shell.WindowList()) {
        add(windowId);
    }
    for (const auto& [windowId, window] : shell.windows) {
        add(windowId);
    }
    return {merged.begin(), merged.end()};
}

// A window maximised in the document, with the restore rectangle it holds.
struct MaximisedWindow {
    GLWindow* window = nullptr;
    std::optional<JsonRect> restore;
};

// One window object of the document applied to its window; a maximised one
// is left restored and reported for maximising after the zoom.
std::optional<MaximisedWindow> ApplyWindowEntry(GLWindow& w, const nlohmann::json& entry) {
    static const char* const kRect[] = {"x1", "y1", "x2", "y2"};
    static const char* const kRestore[] = {"windowed_x1", "windowed_y1", "windowed_x2",
                                           "windowed_y2"};
    // An inverted or non-finite rectangle is refused whole: the window keeps
    // the one it has.
    if (const std::optional<JsonRect> rect =
            JsonRectOr(entry, kRect, JsonRect{w.x1, w.y1, w.x2, w.y2}, true)) {
        w.x1 = rect->x1;
        w.y1 = rect->y1;
        w.x2 = rect->x2;
        w.y2 = rect->y2;
    }
    w.EnforceMinimumSize();
    w.active = JsonBoolOr(entry, "active", w.active);
    w.visible = JsonBoolOr(entry, "visible", w.visible);
    const bool iconified = JsonBoolOr(entry, "iconified", w.iconified);
    std::optional<JsonRect> restore;
    // The restore rectangle is taken only when all four members are there, so that a partial set
    // cannot be mixed with coordinates of the current rectangle.
    if (std::all_of(std::begin(kRestore), std::end(kRestore),
                    [&entry](const char* name) { return JsonMember(entry, name) != nullptr; })) {
        restore = JsonRectOr(entry, kRestore, JsonRect{w.x1, w.y1, w.x2, w.y2}, true);
        if (restore) {
            w.SetWindowedRect(restore->x1, restore->y1, restore->x2, restore->y2);
        }
    }
    w.ClampToWorkArea();
    const bool maximised = JsonBoolOr(entry, "maximized", false);
    // Cleared whatever the document says: SetMaximized has to start from a restored window, and
    // the saved flag travels on in the return value.
    w.maximised = false;
    w.iconified = false;
    // An inactive window keeps the visible flag just read.
    if (iconified && w.active) {
        w.visible = false; // an iconified window comes back hidden
    }
    w.debug_overlay = JsonBoolOr(entry, "debug_overlay", w.debug_overlay);
    const nlohmann::json* children = JsonMember(entry, "children");
    if (children != nullptr && children->is_array()) {
        for (const nlohmann::json& child : *children) {
            // A child without a key gets -1 and is skipped, as is one whose widget no longer
            // exists or whose state is not an object; the other children are still applied.
            const int key = JsonIntOr(child, "key", -1);
            const nlohmann::json* state = JsonMember(child, "state");
            GLChildWindow* widget = key >= 0 ? w.GetChild(key) : nullptr;
            if (widget != nullptr && state != nullptr && state->is_object()) {
                ApplyChildState(widget, *state);
            }
        }
    }
    const nlohmann::json* extra = JsonMember(entry, "extra");
    if (extra != nullptr && extra->is_object()) {
        w.ApplyExtraState(*extra);
    }
    if (!maximised) {
        return std::nullopt;
    }
    // Holds a plain pointer to the window, which the caller uses again after the rescale, so the
    // window must not be removed in between.
    return MaximisedWindow{&w, restore};
}

} // namespace

// Returns JSON null for a widget without state, which BuildWindowStateJson takes as the sign to
// write no entry. It passes itself to SaveState, so that a widget can capture widgets of its own
// in the same way.
nlohmann::json CaptureChildState(GLChildWindow* widget) {
    if (widget == nullptr || !widget->HasState()) {
        return nullptr;
    }
    nlohmann::json state = nlohmann::json::object();
    widget->SaveState(state, CaptureChildState);
    return state;
}

// The counterpart of CaptureChildState, passing itself on in the same way; a null widget is
// ignored.
void ApplyChildState(GLChildWindow* widget, const nlohmann::json& state) {
    if (widget != nullptr) {
        widget->ApplyState(state, ApplyChildState);
    }
}

// Changes the document in place: each object with this id, at whatever depth, gets fixed weights
// for the keys 1 and 2. Running it again gives the same result.
void MigrateWindowStateJson(nlohmann::json& value) {
    // A walk of its own instead of recursion: a document of any depth.
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.is_object() && JsonIntOr(node, "id", -1) == 18002) {
            // The index operator adds a null member when there is none; the test below turns that,
            // or a value of another type, into an object before keys are set.
            nlohmann::json& weights = node["auto_layout_weights"];
            if (!weights.is_object()) {
                weights = nlohmann::json::object();
            }
            weights["1"] = 0.53;
            weights["2"] = 0.47;
            const auto fixed = node.find("auto_layout_fixed_px");
            // Fixed sizes for the same two keys are dropped, so that only the weights describe
            // them.
            if (fixed != node.end() && fixed->is_object()) {
                fixed->erase("1");
                fixed->erase("2");
            }
        }
        // The members are queued only after the edits above. Queued earlier, a pointer could refer
        // to a value that has since been erased or replaced.
        if (node.is_structured()) {
            for (nlohmann::json& member : node) {
                pending.push_back(&member);
            }
        }
    }
}

// Returns false before anything in the shell has changed when the document is nested too deep or
// its revision or preset does not match. After that it returns true, even if single entries were
// skipped.
bool ApplyWindowStateJson(Vextra& shell, const nlohmann::json& document) {
    // Comes before the copy below, since copying a document recurses through its levels.
    if (!JsonNestingWithin(document, kStateNestingLimit)) {
        CorePrint("(WW) Vextra::ApplyWindowStateJson() ignoring layout state nested deeper "
                  "than %zu levels\n",
                  kStateNestingLimit);
        return false;
    }
    // The migration edits the document, so it works on a copy and the caller's stays as it was.
    nlohmann::json doc = document;
    MigrateWindowStateJson(doc);
    // A document without a schema number counts as schema 1, so its zoom, status panel height and
    // panel rows are not read.
    const int schema = JsonIntOr(doc, "schema", 1);
    const int revision = JsonIntOr(doc, "layout_revision", 0);
    const std::string preset = JsonStringOr(doc, "gfx_preset", kDefaultGfxPreset);
    if (revision != kLayoutRevision) {
        CorePrint("(II) Vextra::ApplyWindowStateJson() ignoring stale layout state (saved "
                  "revision %d, current %d)\n",
                  revision, kLayoutRevision);
        return false;
    }
    const std::string currentPreset = LaunchConfig::GetGfxPreset();
    if (preset != currentPreset) {
        CorePrint("(II) Vextra::ApplyWindowStateJson() ignoring layout state for gfx preset '%s' "
                  "while current preset is '%s'\n",
                  preset.c_str(), currentPreset.c_str());
        return false;
    }

    // Stays empty when the document has no usable scale; the current zoom is then kept and the
    // windows are not rescaled. A saved 5 becomes 3.
    std::optional<double> zoom;
    const nlohmann::json* scale = JsonMember(doc, "ui_scale");
    if (schema >= 2 && scale != nullptr && scale->is_number()) {
        zoom = std::clamp(scale->get<double>(), 0.2, 3.0);
    }
    const nlohmann::json* height = JsonMember(doc, "global_status_bar_height_px");
    if (schema >= 3 && height != nullptr && height->is_number()) {
        shell.statusPanelHeightPx = std::clamp(height->get<double>(), 44.0, 240.0);
    }
    const nlohmann::json* rows = JsonMember(doc, "top_panel_rows");
    // Negative and fractional values are not unsigned and leave the rows unchanged. Of the others,
    // 0 becomes 1 and 9 becomes 6; the limit is applied in 64 bits, before the narrowing cast.
    if (schema >= 4 && rows != nullptr && rows->is_number_unsigned()) {
        const uint64_t n = rows->get<uint64_t>();
        shell.topPanelRows = n == 0 ? 1 : static_cast<int32_t>(std::min<uint64_t>(n, 6));
    }
    shell.transformMode = JsonBoolOr(doc, "transform_edit_enabled", shell.transformMode);

    // Collected first and maximised after the rescale, so that the zoom does not scale a rectangle
    // that already fills its area.
    std::vector<MaximisedWindow> maximised;
    const nlohmann::json* windows = JsonMember(doc, "windows");
    if (windows != nullptr && windows->is_array()) {
        for (const nlohmann::json& entry : *windows) {
            const int windowId = JsonIntOr(entry, "id", 0);
            // An entry for a window the shell does not have is passed over, so a document from
            // another set of windows still applies to those they share.
            GLWindow* window =
                entry.is_object() && windowId >= 0 ? shell.GetWindow(windowId) : nullptr;
            if (window == nullptr) {
                continue;
            }
            if (std::optional<MaximisedWindow> m = ApplyWindowEntry(*window, entry)) {
                maximised.push_back(*m);
            }
        }
    }
    // The document's rectangles are those of zoom 1.
    if (zoom) {
        // The windows now hold rectangles of zoom 1, so the zoom is set to match before
        // RescaleWindows is asked for the new one. Skipping this would rescale them from whatever
        // zoom was active before.
        SetUiZoom(1.0);
        shell.RescaleWindows(*zoom);
        SetUiZoom(*zoom);
    }
    for (const MaximisedWindow& m : maximised) {
        m.window->SetMaximized(true);
        m.window->iconified = false;
        // Maximising keeps the rectangle it leaves as the restore rectangle:
        // the document's own is the one to keep.
        if (m.restore) {
            m.window->SetWindowedRect(m.restore->x1, m.restore->y1, m.restore->x2, m.restore->y2);
            m.window->ClampToWorkArea();
        }
    }
    const nlohmann::json* order = JsonMember(doc, "draw_order");
    if (order != nullptr && order->is_array()) {
        // Without a saved order the stacking stays as it is; with one, the merge makes sure no
        // window is lost from the list.
        shell.ArrangeWindows(MergedDrawOrder(shell, *order));
    }
    return true;
}

// Returns true only when the document was applied. A path that resolves to nothing or a file that
// cannot be read gives false without a message here; the later failures are logged.
bool LoadWindowState(Vextra& shell, const std::string& path) {
    const std::string resolved = ResolveWindowStatePath(path);
    if (resolved.empty()) {
        return false;
    }
    std::string bytes;
    std::string reason;
    if (ReadRegularFile(resolved, bytes, reason) != FileRead::Read) {
        return false;
    }
    nlohmann::json doc;
    // Malformed text makes parse throw; it is caught here so that a damaged file only means the
    // layout is not loaded.
    try {
        doc = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        CorePrint("(WW) Vextra::LoadWindowState() parse error '%s': %s\n", resolved.c_str(),
                  e.what());
        return false;
    }
    if (!JsonNestingWithin(doc, kStateNestingLimit)) {
        CorePrint("(WW) Vextra::LoadWindowState() ignoring layout state '%s' nested deeper "
                  "than %zu levels\n",
                  resolved.c_str(), kStateNestingLimit);
        return false;
    }
    // ApplyWindowStateJson makes the same checks of revision and preset, but only here can the
    // message name the file.
    const int revision = JsonIntOr(doc, "layout_revision", 0);
    if (revision != kLayoutRevision) {
        CorePrint("(II) Vextra::LoadWindowState() ignoring stale layout state '%s' (saved "
                  "revision %d, current %d)\n",
                  resolved.c_str(), revision, kLayoutRevision);
        return false;
    }
    const std::string preset = JsonStringOr(doc, "gfx_preset", kDefaultGfxPreset);
    const std::string currentPreset = LaunchConfig::GetGfxPreset();
    if (preset != currentPreset) {
        CorePrint("(II) Vextra::LoadWindowState() ignoring layout state '%s' for gfx preset '%s' "
                  "while current preset is '%s'\n",
                  resolved.c_str(), preset.c_str(), currentPreset.c_str());
        return false;
    }
    // Judges the order as it stands in the file, before the merge in ApplyWindowStateJson makes up
    // for its gaps.
    const bool orderCurrent = DrawOrderIsCurrent(shell, doc);
    const bool result = ApplyWindowStateJson(shell, doc);
    // Writes the merged order back, so the next load finds it current. The unresolved path is
    // passed because SaveWindowState resolves it itself, and a failed write does not change the
    // result of the load.
    if (!orderCurrent && result && shell.SaveWindowState(path)) {
        CorePrint("(II) Vextra::LoadWindowState() normalized stale draw order in '%s'\n",
                  path.c_str());
    }
    return result;
}

// Swaps the configured state file for the session's own when particular windows or sessions were
// chosen at launch. A different path comes back unchanged, so a file named explicitly is never
// redirected.
std::string ResolveWindowStatePath(const std::string& path) {
    const std::vector<std::string> sessions = LaunchConfig::GetWindowSessions();
    // A single session "all", in upper or lower case, counts as no choice; "all" together with a
    // second name does not.
    const bool onlyAll = sessions.size() == 1 && LowerAscii(sessions.front()) == "all";
    const bool sessionFile =
        !LaunchConfig::GetWindowSelection().empty() || (!sessions.empty() && !onlyAll);
    if (sessionFile && path == LaunchConfig::GetWindowStateFile()) {
        return LaunchConfig::GetSessionWindowStateFile();
    }
    return path;
}

// Reads the shell without changing it and writes the members ApplyWindowStateJson looks for. A new
// member needs its reader there or in ApplyWindowEntry.
nlohmann::json BuildWindowStateJson(const Vextra& shell) {
    const double zoom = GetUiZoom();
    nlohmann::json doc = nlohmann::json::object();
    doc["schema"] = kLayoutSchema;
    doc["layout_revision"] = kLayoutRevision;
    doc["gfx_preset"] = LaunchConfig::GetGfxPreset();
    doc["ui_scale"] = zoom;
    // The same limits as on reading, so a saved height comes back unchanged.
    doc["global_status_bar_height_px"] = std::clamp(shell.statusPanelHeightPx, 44.0, 240.0);
    // Stored as unsigned because the reader accepts no other number type, which matters for a
    // document applied directly without being parsed from text.
    doc["top_panel_rows"] = static_cast<unsigned>(ClampTopPanelRows(shell.topPanelRows));
    doc["transform_edit_enabled"] = shell.transformMode;

    // The stacking list first, then the windows it does not name yet.
    std::vector<uint32_t> listed;
    for (uint32_t windowId : shell.WindowList()) {
        if (shell.GetWindow(windowId) != nullptr &&
            std::find(listed.begin(), listed.end(), windowId) == listed.end()) {
            listed.push_back(windowId);
        }
    }
    for (const auto& [windowId, window] : shell.windows) {
        if (window && std::find(listed.begin(), listed.end(), windowId) == listed.end()) {
            listed.push_back(windowId);
        }
    }
    // Names each existing window once, which is what DrawOrderIsCurrent asks for, so a file just
    // saved is not rewritten when loaded with the same windows.
    doc["draw_order"] = listed;

    nlohmann::json list = nlohmann::json::array();
    for (const auto& [windowId, window] : shell.windows) {
        if (!window) {
            continue;
        }
        const GLWindow& w = *window;
        // A zoom of practically zero is taken as 1 to avoid dividing by it.
        const double scale = std::fabs(zoom) > 1e-9 ? zoom : 1.0;
        // Rebuilding the rectangle from its centre and half sizes puts the edges in order, since
        // the reader refuses an inverted one. At zoom 2, x1 = 0.2 and x2 = 0.6 give cx = 0.2 and
        // hw = 0.1, saved as 0.1 and 0.3.
        const double cx = (w.x1 + w.x2) / 2.0 / scale;
        const double cy = (w.y1 + w.y2) / 2.0 / scale;
        const double hw = std::fabs(w.x2 - w.x1) / 2.0 / scale;
        const double hh = std::fabs(w.y1 - w.y2) / 2.0 / scale;
        nlohmann::json entry = nlohmann::json::object();
        entry["id"] = windowId;
        entry["x1"] = cx - hw;
        entry["y1"] = cy + hh;
        entry["x2"] = cx + hw;
        entry["y2"] = cy - hh;
        entry["active"] = w.active;
        entry["visible"] = w.visible;
        entry["iconified"] = w.iconified;
        entry["maximized"] = w.maximised;
        // Written as it is, not divided by the zoom. For a maximised window ApplyWindowStateJson
        // sets it back after the rescale, so it is not scaled there either.
        if (w.windowedRectValid) {
            entry["windowed_x1"] = w.windowedX1;
            entry["windowed_y1"] = w.windowedY1;
            entry["windowed_x2"] = w.windowedX2;
            entry["windowed_y2"] = w.windowedY2;
        }
        entry["debug_overlay"] = w.debug_overlay;
        nlohmann::json extra = nlohmann::json::object();
        window->SaveExtraState(extra);
        if (!extra.empty()) {
            entry["extra"] = std::move(extra);
        }
        nlohmann::json children = nlohmann::json::array();
        for (const auto& [key, child] : w.children) {
            nlohmann::json state = CaptureChildState(child.get());
            // Widgets without state are left out, and on loading they simply keep what they have.
            if (!state.is_null()) {
                children.push_back({{"key", key}, {"state", std::move(state)}});
            }
        }
        entry["children"] = std::move(children);
        list.push_back(std::move(entry));
    }
    doc["windows"] = std::move(list);
    // A reader keeps what it has for a missing value, but would take a
    // non-finite one as null or refuse the whole rectangle.
    DropNonFiniteNumbers(doc);
    return doc;
}

// An empty resolved path gives false quietly, while a failed write is also logged.
bool SaveWindowState(Vextra& shell, const std::string& path) {
    const std::string resolved = ResolveWindowStatePath(path);
    if (resolved.empty()) {
        return false;
    }
    const bool written = WriteJsonFileAtomic(resolved, shell.BuildWindowStateJson());
    if (!written) {
        CorePrint("(WW) Vextra::SaveWindowState() failed to write '%s'\n", resolved.c_str());
    }
    return written;
}
