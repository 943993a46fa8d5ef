// Reading the window-layout file back: the round trip with the writer, the
// revision and preset gates, the schema gates, the stacking order and the
// file's failures, on the headless core (1600 x 1000).
#include "ui/WindowStateFile.h"
#include "framework/LaunchConfig.h"
#include "render/Theme.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TempDir.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <list>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using nlohmann::json;

// Lays out windows, children and shell settings, takes the document that BuildWindowStateJson
// makes of them, bends single keys of it and feeds it back, then compares the live objects with
// the expected result. A document goes in either directly through ApplyWindowStateJson or as a
// file at Path() through LoadWindowState; both report by their return value and by log lines,
// which the tests count. Most checks are of the negative kind: a document carries a telltale
// value, and the window must still hold its old one. The UI zoom is not a member of the shell, so
// the fixture puts it back itself.
class WindowStateFileTest : public HeadlessCoreTest {
protected:
    // The file tests write straight to Path(), so its folder has to be there first.
    // create_directories is content with a folder that already exists.
    void SetUp() override { std::filesystem::create_directories(dir / "state"); }
    // The zoom is set by a free function, and a test may end with another value: the round trip
    // leaves 2.0 behind. Without this a later test in the same process could start from that zoom.
    void TearDown() override { SetUiZoom(1.0); }
    // A document the writer would write for no windows, with changes.
    json Document(const json& changes = json::object()) {
        // The writer supplies the schema, revision and preset, so the document passes the gates
        // unless a change touches them. merge_patch merges objects key by key but replaces an
        // array whole: a "windows" list in the changes takes the place of the one written for the
        // live windows. A null in the changes would remove its key.
        json doc = Shell().BuildWindowStateJson();
        doc.merge_patch(changes);
        return doc;
    }
    std::string Path() const { return (dir / "state" / "window-state.json").string(); }
    // Sides in the order left, top, right, bottom. Window coordinates grow upward, so a sound
    // rectangle has y1 above y2, as in (-0.6, 0.5, 0.2, -0.3).
    static void ExpectRect(const GLWindow& w, double x1, double y1, double x2, double y2) {
        EXPECT_NEAR(w.x1, x1, 1e-9);
        EXPECT_NEAR(w.y1, y1, 1e-9);
        EXPECT_NEAR(w.x2, x2, 1e-9);
        EXPECT_NEAR(w.y2, y2, 1e-9);
    }
};

} // namespace

TEST_F(WindowStateFileTest, BuildThenApplyGivesTheLayoutBack) {
    // Both turns apply the document while the zoom is 1.0. The second one, saved at 2.0, therefore
    // shows that the zoom comes from the document and that the rectangles survive the change.
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        SetUiZoom(zoom);
        // The second turn uses the ids 1 to 3 again, so the first turn's windows and their
        // stacking order have to go before new ones are added.
        Shell().DestroyWindows();
        Shell().ArrangeWindows({});
        GLWindow* plain = AddWindow(1, -0.6, 0.5, 0.2, -0.3);
        GLWindow* big = AddWindow(2, -0.3, 0.4, 0.3, -0.2);
        GLWindow* folded = AddWindow(3, 0.1, 0.2, 0.5, -0.1);
        big->SetMaximized(true); // restore rectangle (-0.3, 0.4, 0.3, -0.2)
        folded->iconified = true;
        auto* panel = plain->CreateChild<GLPanel>(0, 30u);
        // A child inside a panel inside a window: its state has to be found through two levels of
        // keys. The weight belongs to the panel but is filed under the child's key 4, so the two
        // are saved apart and must both come back.
        panel->AddChild(4, std::make_unique<GLChildWindow>(), true);
        panel->GetChild(4)->sx2 = 0.5;
        panel->SetLayoutWeight(4, 3.0);
        plain->CreateChild<GLChildWindow>(1)->sy1 = 0.25;
        Shell().transformMode = true;
        Shell().statusPanelHeightPx = 100.0;
        Shell().topPanelRows = 2;
        // Neither the order of creation nor the one set before the apply, {1, 2, 3}, so the check
        // at the end can't pass by chance.
        Shell().ArrangeWindows({3, 1, 2});
        const json saved = Shell().BuildWindowStateJson();

        // Everything changed, then the document applied at zoom 1.
        SetUiZoom(1.0);
        // Each value checked below is first moved off what was saved; a key the reader skipped
        // would leave the changed value and fail.
        plain->x1 = 0.0;
        big->SetMaximized(false);
        big->x2 = 0.9;
        folded->iconified = false;
        panel->GetChild(4)->sx2 = 1.0;
        panel->layoutWeights.clear();
        plain->GetChild(1)->sy1 = 0.0;
        Shell().transformMode = false;
        Shell().statusPanelHeightPx = 69.0;
        Shell().topPanelRows = 3;
        Shell().ArrangeWindows({1, 2, 3});
        ASSERT_TRUE(Shell().ApplyWindowStateJson(saved));

        EXPECT_DOUBLE_EQ(GetUiZoom(), zoom);
        ExpectRect(*plain, -0.6, 0.5, 0.2, -0.3);
        EXPECT_EQ(panel->GetChild(4)->sx2, 0.5);
        EXPECT_EQ(panel->layoutWeights, (std::map<int, double>{{4, 3.0}}));
        EXPECT_EQ(plain->GetChild(1)->sy1, 0.25);
        // Maximised over the work area, with the restore rectangle it had.
        EXPECT_TRUE(big->maximised);
        double l = 0, t = 0, r = 0, b = 0;
        // Asked after the apply, so the maximised rectangle is compared with the work area of the
        // shell as restored. The restore rectangle shows once the window is un-maximised, which is
        // why that step comes last.
        big->GetWorkArea(l, t, r, b);
        ExpectRect(*big, l, t, r, b);
        big->SetMaximized(false);
        ExpectRect(*big, -0.3, 0.4, 0.3, -0.2);
        // Saved iconified: back hidden and not iconified.
        EXPECT_FALSE(folded->iconified);
        EXPECT_FALSE(folded->visible);
        EXPECT_TRUE(Shell().transformMode);
        EXPECT_EQ(Shell().statusPanelHeightPx, 100.0);
        EXPECT_EQ(Shell().topPanelRows, 2);
        EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{3, 1, 2}));
    }
}

TEST_F(WindowStateFileTest, AnotherRevisionOrPresetIsIgnoredWithALine) {
    GLWindow* w = AddWindow(1, -0.5, 0.5, 0.5, -0.5);
    const std::string current = LaunchConfig::GetGfxPreset();
    // The telltale: had a gate let the document through, x1 would move from -0.5 to -0.2.
    const json windows = json::parse(R"({"windows": [{"id": 1, "x1": -0.2}]})");
    // Each gate spoils one key and leaves the other as the writer made it. The second has the
    // right digits in a string: it is no number, counts as revision 0 and is refused like an old
    // file, as the log line with "saved revision 0" shows.
    for (const json& gate :
         {json::parse(R"({"layout_revision": 23})"), json::parse(R"({"layout_revision": "24"})"),
          json::parse(R"({"gfx_preset": "720p"})")}) {
        SCOPED_TRACE(gate.dump());
        json doc = Document(windows);
        doc.merge_patch(gate);
        EXPECT_FALSE(Shell().ApplyWindowStateJson(doc));
        EXPECT_EQ(w->x1, -0.5);
    }
    EXPECT_EQ(LogMessagesContaining("(II) Vextra::ApplyWindowStateJson() ignoring stale layout "
                                    "state (saved revision 23, current 24)")
                  .size(),
              1u);
    EXPECT_EQ(LogMessagesContaining("(saved revision 0, current 24)").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("(II) Vextra::ApplyWindowStateJson() ignoring layout state for "
                                    "gfx preset '720p' while current preset is '" +
                                    current + "'")
                  .size(),
              1u);

    // The same from the file, with its path.
    json doc = Document(windows);
    doc["layout_revision"] = 23;
    WriteFileBytes(Path(), doc.dump());
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(LogMessagesContaining("(II) Vextra::LoadWindowState() ignoring stale layout state '" +
                                    Path() + "' (saved revision 23, current 24)")
                  .size(),
              1u);
    doc = Document(windows);
    doc["gfx_preset"] = "720p";
    WriteFileBytes(Path(), doc.dump());
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(LogMessagesContaining("(II) Vextra::LoadWindowState() ignoring layout state '" +
                                    Path() + "' for gfx preset '720p' while current preset is '" +
                                    current + "'")
                  .size(),
              1u);
    EXPECT_EQ(w->x1, -0.5);
}

TEST_F(WindowStateFileTest, EachSchemaReadsTheKeysItKnows) {
    struct Case {
        json schema;
        bool zoom, height, rows;
    };
    // Each schema adds one key to those before it: 2 the zoom, 3 the status bar height, 4 the
    // panel rows. The null case stands for a document with no "schema" at all; that and the string
    // "4" read none of the three, while 4.5 reads them all.
    for (const Case& c : std::vector<Case>{{nullptr, false, false, false},
                                           {1, false, false, false},
                                           {"4", false, false, false},
                                           {2, true, false, false},
                                           {3, true, true, false},
                                           {4, true, true, true},
                                           {4.5, true, true, true}}) {
        SCOPED_TRACE(c.schema.dump());
        SetUiZoom(1.0);
        Shell().statusPanelHeightPx = 69.0;
        Shell().topPanelRows = 3;
        // All three values differ from the ones just set (1.0, 69 and 3), so each result tells
        // whether its key was read.
        json doc = Document(json::parse(R"({"ui_scale": 2.0, "global_status_bar_height_px": 100,
            "top_panel_rows": 5})"));
        if (c.schema.is_null()) {
            doc.erase("schema");
        } else {
            doc["schema"] = c.schema;
        }
        // A low or missing schema is no refusal: the apply still succeeds and leaves the newer
        // settings as they are.
        ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
        EXPECT_EQ(GetUiZoom(), c.zoom ? 2.0 : 1.0);
        EXPECT_EQ(Shell().statusPanelHeightPx, c.height ? 100.0 : 69.0);
        EXPECT_EQ(Shell().topPanelRows, c.rows ? 5 : 3);
    }

    // Values out of range are clamped; a signed or mistyped one is ignored.
    struct Value {
        const char* patch;
        double zoom, height;
        int rows;
        bool transform;
    };
    // The limits are 0.2 to 3.0 for the zoom, 44 to 240 for the height and 1 to 6 for the rows.
    // Rows of 0 are clamped to 1, but -2 is ignored and leaves 3, because the parser stores it as
    // a signed number. Rows of 2.0 are a float and ignored too, and a 1 is not taken for true.
    for (const Value& v : std::vector<Value>{
             {R"({"ui_scale": 9, "global_status_bar_height_px": 300, "top_panel_rows": 9})", 3.0,
              240.0, 6, false},
             {R"({"ui_scale": 0.01, "global_status_bar_height_px": 10, "top_panel_rows": 0})", 0.2,
              44.0, 1, false},
             {R"({"ui_scale": "2", "global_status_bar_height_px": true, "top_panel_rows": -2,
                 "transform_edit_enabled": 1})",
              1.0, 69.0, 3, false},
             {R"({"top_panel_rows": 2.0, "transform_edit_enabled": true})", 1.0, 69.0, 3, true}}) {
        SCOPED_TRACE(v.patch);
        SetUiZoom(1.0);
        Shell().statusPanelHeightPx = 69.0;
        Shell().topPanelRows = 3;
        Shell().transformMode = false;
        json doc = Shell().BuildWindowStateJson();
        // A key the patch doesn't name must be truly absent, not present with the current value.
        // In the last case, for instance, zoom and height stay at 1.0 and 69 with no key to read.
        doc.erase("ui_scale");
        doc.erase("global_status_bar_height_px");
        doc.erase("top_panel_rows");
        doc.erase("transform_edit_enabled");
        doc.merge_patch(json::parse(v.patch));
        ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
        EXPECT_DOUBLE_EQ(GetUiZoom(), v.zoom);
        EXPECT_EQ(Shell().statusPanelHeightPx, v.height);
        EXPECT_EQ(Shell().topPanelRows, v.rows);
        EXPECT_EQ(Shell().transformMode, v.transform);
    }
}

TEST_F(WindowStateFileTest, MistypedWindowValuesKeepWhatTheWindowHas) {
    GLWindow* w = AddWindow(1, -0.5, 0.5, 0.5, -0.5);
    GLChildWindow* child = w->CreateChild<GLChildWindow>(2);
    // A bad entry is passed over and the rest still applies. "junk" is no object and no window has
    // id 7. Of the four children, the first has its key as a string, the second a key of 2 to the
    // power of 32, which cut to 32 bits would be 0, and the third a state that is no object; the
    // last one is sound and sets sx2.
    ASSERT_TRUE(Shell().ApplyWindowStateJson(Document(json::parse(R"({"windows": [
        "junk", {"id": 7, "x1": 0.0},
        {"id": 1, "x1": "left", "y1": 0.25, "visible": 0, "active": false,
         "windowed_x1": -0.1, "windowed_y1": 0.1, "windowed_x2": 0.1,
         "children": [{"key": "2", "state": {"sx1": 0.5}}, {"key": 4294967296, "state": {}},
                      {"key": 2, "state": "none"}, {"key": 2, "state": {"sx2": 0.75}}],
         "extra": [1]}]})"))));
    EXPECT_EQ(w->x1, -0.5);
    EXPECT_EQ(w->y1, 0.25);
    EXPECT_TRUE(w->visible);
    EXPECT_FALSE(w->active);
    EXPECT_FALSE(w->windowedRectValid); // three of the four are not enough
    // The 0.5 stood under the string key "2", which does not match the child with the number 2.
    EXPECT_EQ(child->sx1, 0.0);
    EXPECT_EQ(child->sx2, 0.75);
}

TEST_F(WindowStateFileTest, AStaleDrawOrderIsMergedAndSavedAgain) {
    AddWindow(1);
    AddWindow(2);
    AddWindow(3);
    Shell().ArrangeWindows({2, 1, 3});
    json doc = Document();
    // Merged step by step: 3 is taken, the second 3 is a duplicate, 99 has no window, 1 is taken,
    // and window 2, which the document leaves out, goes to the end. That gives {3, 1, 2}.
    doc["draw_order"] = json::parse("[3, 3, 99, 1]");
    WriteFileBytes(Path(), doc.dump());
    ASSERT_TRUE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{3, 1, 2}));
    EXPECT_EQ(LogMessagesContaining(
                  "(II) Vextra::LoadWindowState() normalized stale draw order in '" + Path() + "'")
                  .size(),
              1u);
    // The load wrote the merged order back to the file, so the next load finds a current one.
    EXPECT_EQ(json::parse(ReadFileBytes(Path()))["draw_order"], json::parse("[3, 1, 2]"));

    // A current order is applied and the file left alone; another shape of
    // "draw_order" keeps the list.
    doc["draw_order"] = json::parse("[2, 3, 1]");
    WriteFileBytes(Path(), doc.dump());
    ASSERT_TRUE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{2, 3, 1}));
    // Compared byte for byte with what was written, and the count of log lines stays at the one
    // from the first load.
    EXPECT_EQ(ReadFileBytes(Path()), doc.dump());
    EXPECT_EQ(LogMessagesContaining("normalized stale draw order").size(), 1u);
    // A window that stays at the bottom stays there, wherever the file puts it.
    Shell().GetWindow(1)->staysAtBottom = true;
    // The front of the list is the topmost window and the back the bottom. The document puts 1 on
    // top, yet it ends up last, behind 2 and 3 in the order given.
    doc["draw_order"] = json::parse("[1, 2, 3]");
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{2, 3, 1}));
    // Window 1 is freed and the order set once more, so the string case below starts from a known
    // list and shows it unchanged.
    Shell().GetWindow(1)->staysAtBottom = false;
    doc["draw_order"] = json::parse("[2, 3, 1]");
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    doc["draw_order"] = "3, 1";
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{2, 3, 1}));
    // The plain 1 at the end names a window; -1 is signed, 1.0 a float, and 4294967297 is 2 to the
    // power of 32 plus 1, which cut to 32 bits would be 1 as well. Windows 2 and 3 are not named
    // and follow in the order they had.
    doc["draw_order"] = json::parse("[-1, 1.0, 4294967297, 1]");
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    EXPECT_EQ(Shell().WindowList(), (std::list<uint32_t>{1, 2, 3}));
}

TEST_F(WindowStateFileTest, FilesThatCannotBeReadOrParsed) {
    AddWindow(1);
    EXPECT_FALSE(Shell().LoadWindowState(Path())); // missing: no line
    EXPECT_FALSE(Shell().LoadWindowState(""));
    // Cut off in the middle of an object: the parser's exception has to end as a log line and a
    // false, not leave LoadWindowState.
    WriteFileBytes(Path(), "{\"schema\": 4, ");
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    const auto lines =
        LogMessagesContaining("(WW) Vextra::LoadWindowState() parse error '" + Path() + "': ");
    // ASSERT, because front() of an empty vector is undefined.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("parse error at line 1"), std::string::npos) << lines.front();
    // A folder or a pipe at the path is no file: false at once, no line.
    std::filesystem::remove(Path());
    // Opening a pipe for reading blocks until somebody writes, so a loader that opened the path
    // without checking its kind would hang here. mkfifo fails on an existing name, hence the
    // remove before it.
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(LogMessagesContaining(Path()).size(), 1u); // the parse error alone
}

TEST_F(WindowStateFileTest, ThePanelOfId18002GetsItsSplitWeights) {
    // The migration goes by the "id" in the state, not by the child's key. The first panel keeps
    // its weight for 3, gains those for 1 and 2, and loses the fixed sizes of 1 and 2, which would
    // compete with them. In the second a weights value of the wrong type is replaced, while a
    // fixed-size list that is no object stays. The third has another id and is left alone.
    json doc = json::parse(R"({"windows": [{"id": 1, "children": [{"key": 0, "state":
        {"id": 18002, "auto_layout_weights": {"3": 1},
         "auto_layout_fixed_px": {"1": 10, "2": 20, "3": 30}}}, {"key": 1, "state":
        {"id": 18002, "auto_layout_weights": "none", "auto_layout_fixed_px": [1]}}, {"key": 2,
        "state": {"id": 18003, "auto_layout_weights": {"3": 1}}}]}]})");
    MigrateWindowStateJson(doc);
    const json& children = doc["windows"][0]["children"];
    EXPECT_EQ(children[0]["state"]["auto_layout_weights"],
              json::parse(R"({"1": 0.53, "2": 0.47, "3": 1})"));
    EXPECT_EQ(children[0]["state"]["auto_layout_fixed_px"], json::parse(R"({"3": 30})"));
    EXPECT_EQ(children[1]["state"]["auto_layout_weights"],
              json::parse(R"({"1": 0.53, "2": 0.47})"));
    EXPECT_EQ(children[1]["state"]["auto_layout_fixed_px"], json::parse("[1]"));
    EXPECT_EQ(children[2]["state"]["auto_layout_weights"], json::parse(R"({"3": 1})"));

    // Applied: the panel's weights, its own fixed sizes gone.
    GLWindow* w = AddWindow(1);
    auto* panel = w->CreateChild<GLPanel>(0, 18002u);
    // The panel has fixed sizes and no weights when it is saved. The apply must add the weights
    // and also take the live fixed size of child 1 away, so the reader replaces the panel's map
    // instead of merging into it; child 3 keeps its 50.
    panel->SetLayoutFixedPx(1, 200.0);
    panel->SetLayoutFixedPx(3, 50.0);
    json saved = Shell().BuildWindowStateJson();
    ASSERT_TRUE(Shell().ApplyWindowStateJson(saved));
    EXPECT_EQ(panel->layoutWeights, (std::map<int, double>{{1, 0.53}, {2, 0.47}}));
    EXPECT_EQ(panel->layoutFixedPx, (std::map<int, double>{{3, 50.0}}));
    // The document handed in is not changed.
    EXPECT_FALSE(saved["windows"][0]["children"][0]["state"].contains("auto_layout_weights"));
}

TEST_F(WindowStateFileTest, DeeplyNestedDocumentsAreRefusedWithoutOverflowingTheStack) {
    GLWindow* w = AddWindow(1, -0.5, 0.5, 0.5, -0.5);
    constexpr int kDepth = 10000;
    const std::string nested = std::string(kDepth, '[') + std::string(kDepth, ']');
    // The dump ends in a brace, which is cut off so that another key can follow. It already holds
    // a "windows" list for window 1; of two equal keys the parser keeps the later one, the nested
    // list.
    const std::string text = Document().dump();
    // Within a window's children, where a widget's state could be.
    const std::string deep = text.substr(0, text.size() - 1) +
                             R"(, "windows": [{"id": 1, "x1": -0.2, "children": )" + nested + "}]}";
    json doc = json::parse(deep);
    MigrateWindowStateJson(doc); // walks it whole without recursion

    EXPECT_FALSE(Shell().ApplyWindowStateJson(doc));
    EXPECT_EQ(LogMessagesContaining("(WW) Vextra::ApplyWindowStateJson() ignoring layout state "
                                    "nested deeper than 512 levels")
                  .size(),
              1u);
    // The text itself is written, not doc.dump(), since dump() calls itself for each level and
    // would go 10000 calls deep.
    WriteFileBytes(Path(), deep);
    EXPECT_FALSE(Shell().LoadWindowState(Path()));
    EXPECT_EQ(LogMessagesContaining("(WW) Vextra::LoadWindowState() ignoring layout state '" +
                                    Path() + "' nested deeper than 512 levels")
                  .size(),
              1u);
    // The x1 of -0.2 stood beside the nested list in the same entry. The document is refused
    // whole, before any window is touched.
    EXPECT_EQ(w->x1, -0.5);

    // A document as deep as the limit is read.
    json within = Document(json::parse(R"({"windows": [{"id": 1, "x1": -0.2}]})"));
    json* tail = &within["windows"][0]["extra"];
    *tail = json::object();
    // Each turn hangs an empty object below the innermost one and moves tail into it, so the chain
    // grows without recursion.
    for (int depth = 5; depth < 512; ++depth) {
        tail = &(*tail)["more"];
        *tail = json::object();
    }
    ASSERT_TRUE(Shell().ApplyWindowStateJson(within));
    EXPECT_EQ(w->x1, -0.2);
}

TEST_F(WindowStateFileTest, InvertedOrNonFiniteRectanglesKeepWhatTheyHad) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GLWindow* w = AddWindow(1, -0.5, 0.5, 0.5, -0.5);
    GLChildWindow* child = w->CreateChild<GLChildWindow>(2);
    // Window coordinates grow upward, a child's fractions downward.
    const json windowRefused[] = {
        {{"x1", 5}},                     // left of its right edge
        {{"y2", 0.75}},                  // bottom above its top
        {{"x1", -1e308}, {"x2", 1e308}}, // its width is no number
        {{"x1", nan}},
        {{"x2", inf}},
        {{"y1", -inf}},
    };
    // Each bad set of sides is tried twice in one document: as the window's own rectangle and as
    // its windowed one. The second entry starts from four sound sides, so the bad value alone can
    // be the reason it is not taken.
    for (const json& sides : windowRefused) {
        SCOPED_TRACE(sides.dump());
        json entry = {{"id", 1}};
        entry.update(sides);
        json windowed = {{"id", 1},
                         {"windowed_x1", -0.5},
                         {"windowed_y1", 0.5},
                         {"windowed_x2", 0.5},
                         {"windowed_y2", -0.5}};
        for (const auto& [name, value] : sides.items()) {
            windowed["windowed_" + name] = value;
        }
        json doc = Document();
        // Applied from memory, because JSON text has no NaN or infinity: dump() would turn them
        // into null, and the case would become one of a wrong type.
        doc["windows"] = json::array({entry, windowed});
        ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
        ExpectRect(*w, -0.5, 0.5, 0.5, -0.5);
        EXPECT_FALSE(w->windowedRectValid);
    }
    // Tried against the child's default sides 0, 0, 1, 1. A top of 1.5 lies below the bottom at
    // 1.0, since fractions grow downward. The third pair is finite, but its width of 2e308 exceeds
    // the largest double, about 1.8e308, and becomes infinite.
    const json childRefused[] = {
        {{"sx1", 1.5}}, {{"sy1", 1.5}}, {{"sx1", -1e308}, {"sx2", 1e308}},
        {{"sy2", nan}}, {{"sx2", inf}},
    };
    for (const json& sides : childRefused) {
        SCOPED_TRACE(sides.dump());
        json doc = Document();
        doc["windows"] = json::array({{{"id", 1}, {"children", {{{"key", 2}, {"state", sides}}}}}});
        ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
        EXPECT_EQ(child->sx1, 0.0);
        EXPECT_EQ(child->sy1, 0.0);
        EXPECT_EQ(child->sx2, 1.0);
        EXPECT_EQ(child->sy2, 1.0);
    }
    // A sound rectangle is taken, each missing side from what is there.
    json doc = Document();
    doc["windows"] = json::parse(R"([{"id": 1, "x1": -0.25, "children": [{"key": 2, "state":
        {"sx1": 0.25, "sy2": 0.5}}]}])");
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    ExpectRect(*w, -0.25, 0.5, 0.5, -0.5);
    EXPECT_EQ(child->sx1, 0.25);
    EXPECT_EQ(child->sy2, 0.5);
}

TEST_F(WindowStateFileTest, NoNonFiniteNumberIsWritten) {
    GLWindow* w = AddWindow(1);
    // Both sides are finite, but the width between them overflows to infinity. A look at each side
    // alone would not notice it.
    w->x1 = -1e308;
    w->x2 = 1e308;
    w->SetWindowedRect(-0.5, std::numeric_limits<double>::quiet_NaN(), 0.5, -0.5);
    w->CreateChild<GLChildWindow>(2)->sx2 = std::numeric_limits<double>::infinity();
    const json doc = Shell().BuildWindowStateJson();
    // A list of nodes still to visit takes the place of recursion. The numbers are checked in the
    // document itself, as its text would show null in place of a non-finite one.
    std::vector<const json*> pending{&doc};
    while (!pending.empty()) {
        const json* node = pending.back();
        pending.pop_back();
        if (node->is_number_float()) {
            EXPECT_TRUE(std::isfinite(node->get<double>())) << doc.dump();
        }
        if (node->is_structured()) {
            for (const json& element : *node) {
                pending.push_back(&element);
            }
        }
    }
    const json& entry = doc["windows"][0];
    EXPECT_FALSE(entry.contains("x1"));
    // Sides are left out one at a time: the NaN top is missing while windowed_x1 beside it is
    // written, and the child loses sx2 but keeps sx1.
    EXPECT_FALSE(entry.contains("windowed_y1"));
    EXPECT_EQ(entry["windowed_x1"], -0.5);
    EXPECT_FALSE(entry["children"][0]["state"].contains("sx2"));
    EXPECT_EQ(entry["children"][0]["state"]["sx1"], 0.0);
    // Read back, the window keeps the rectangle it is given.
    w->x1 = -0.5;
    w->x2 = 0.5;
    ASSERT_TRUE(Shell().ApplyWindowStateJson(doc));
    ExpectRect(*w, -0.5, 0.5, 0.5, -0.5);
}
