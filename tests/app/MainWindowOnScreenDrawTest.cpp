// The main window on the program's 1600 x 1000 screen, on half a wide
// screen (960 x 1000) and on the smallest screen it allows (720 x 900),
// drawn as the program draws it and read back from the framebuffer (the
// test font): every caption, date, button and heading reads whole, the
// texts of one kind in one pane at one size, none below the 10 px floor
// but a date where its row has no more room.
#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"
#include "app/MainWindowLayout.h"
#include "app/PlantPropertyGrid.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "store/PlantRecords.h"
#include "store/PlantStore.h"
#include "tests/app/MainWindowDrawFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"
#include "widgets/TextRowTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The grid's width in the smallest window (431 px), the main splitter at
// its default ratio or anywhere in its range there, and with the tree pane
// widest on half a screen, which the range keeps to it.
bool AsNarrowAsTheSmallestWindows(double gridPx) {
    return gridPx < 440.0;
}
// The grid's width on half a screen, wherever the main splitter stands
// there (581 px by default, 652 px with the tree pane narrowest), or on the
// program's screen with the tree pane widest (600 px).
bool AsNarrowAsHalfAScreens(double gridPx) {
    return gridPx < 700.0;
}

// The rows whose caption their date cuts in the narrowest grid. A column
// pair there is 215 px, and every character takes its cell, 8 px at 10 px:
// "Transplant Date" takes 120 px and its picker 106 px for its date at
// 10 px (96 px at 8 px), "Estimated Harvest" 136 px beside its date's
// 87 px (77 px), with the captions' insets and the editors' 15 px more.
std::set<std::string> CutByTheirDate(double gridPx) {
    if (!AsNarrowAsTheSmallestWindows(gridPx)) {
        return {};
    }
    return {"Transplant Date", "Estimated Harvest"};
}

// The read-only values too long to be whole beside their whole caption in
// the narrowest grid: "Current Age" (88 px) beside "346 days (seed)"
// (120 px at the floor).
std::set<std::string> CutBesideTheirCaption(double gridPx) {
    if (!AsNarrowAsTheSmallestWindows(gridPx)) {
        return {};
    }
    return {"Current Age"};
}

// The text fields whose text is longer than their box holds at the floor,
// their editors starting at the common edge: on half a screen "Plant
// Mother Kush A" (19 cells of 8 px beside "Estimated Harvest"'s 17), in
// the narrowest grid every one of the four.
std::set<std::string> FieldsCutInTheirBox(double gridPx) {
    if (AsNarrowAsTheSmallestWindows(gridPx)) {
        return {"Name", "PotSize", "Tent", "Medium"};
    }
    if (AsNarrowAsHalfAScreens(gridPx)) {
        return {"Name"};
    }
    return {};
}

template <class Screen>
class MainWindowOnScreenDrawTest : public MainWindowDrawFixtureOf<Screen> {
protected:
    using Base = MainWindowDrawFixtureOf<Screen>;
    using Base::DrawFrame;
    using Base::InkOf;
    using Base::InkOver;
    using Base::kFrameW;
    using Base::MatchTextAt;
    using Base::Px;
    using Base::Py;
    using Base::R;
    using Base::ShownWholeAt;
    using Base::ShowsText;
    using typename Base::Ink;
    using typename Base::TextMatch;

    static std::function<bool(const RGBA&)> FontInk() {
        return InkOver({0, 0, 0, 255}, {255, 255, 255, 255});
    }
    static RGBA Channels(const GLColor& colour) {
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        return {channel(colour.r), channel(colour.g), channel(colour.b), 255};
    }
    // Ink in a colour over the fill most of the box has.
    std::function<bool(const RGBA&)> InkIn(const std::vector<uint8_t>& px, int left, int top,
                                           int right, int bottom, const GLColor& colour) {
        return InkOver(this->MostCommonColour(px, left, top, right, bottom), Channels(colour));
    }

    // A grow log as a grower keeps it: strains, plants whose names share
    // their start and their end, one (selected) with every date, its
    // harvest, the optional rows and a mother of a long name, and an event.
    void SeedGrowLog() {
        if (!selected.UUID.empty()) {
            // Seeded by an earlier check of the same test: the plant again.
            ASSERT_TRUE(window()->SelectPlant(selected.UUID));
            DrawFrame();
            return;
        }
        Strain strain;
        strain.Name = "Amnesia Haze Autoflower";
        strain.FloweringWeeks = 9;
        ASSERT_TRUE(window()->plantStore->AddStrain(strain));
        for (const char* name : {"Big Batch", "Northern Lights"}) {
            strain.Name = name;
            ASSERT_TRUE(window()->plantStore->AddStrain(strain));
        }
        // 24 characters: a long choice beside "Mother Plant".
        Plant mother;
        mother.Name = "Mother Of The North Tent";
        ASSERT_TRUE(mother.Save(*window()->plantStore));
        Plant plant;
        plant.Name = "Plant Mother Kush A";
        plant.Strain = "Amnesia Haze Autoflower";
        plant.Stage = PlantStage::Flower;
        plant.Sex = PlantSex::Female;
        plant.Tent = "Tent North 120";
        plant.PotSize = "25 L fabric pot";
        plant.Medium = "Coco + perlite";
        plant.SeedDate = "2026-01-05";
        plant.CloneDate = "2026-01-20";
        plant.TransplantDate = "2026-02-02";
        plant.FlipDate = "2026-03-01";
        plant.FlipHeightCm = 42.5;
        plant.FinalHeightCm = 96.0;
        plant.Notes = "Topped twice, LST from week 3.";
        ASSERT_TRUE(plant.Save(*window()->plantStore));
        HarvestRecord harvest;
        harvest.HarvestDate = "2026-05-03";
        harvest.DryWeightG = 96.5;
        harvest.QualityRating = 8.5;
        harvest.SeedYield = 12;
        harvest.Notes = "Dense, sticky buds; cured 3 weeks in jars.";
        ASSERT_TRUE(window()->plantStore->SaveHarvest(plant, harvest));
        // Back in flower, so that the grid shows its flower day and
        // estimated harvest beside the harvest's rows.
        plant.Stage = PlantStage::Flower;
        ASSERT_TRUE(plant.Save(*window()->plantStore));
        selected = plant;
        const std::vector<std::pair<std::string, std::string>> others = {
            {"Plants Seedling Kush B", "Amnesia Haze Autoflower"},
            {"Bulk Archived 1", "Big Batch"},
            {"Bulk Archived 10", "Big Batch"},
            {"Northern Lights Keeper Long", "Northern Lights"}};
        for (const auto& [name, strainName] : others) {
            Plant other;
            other.Name = name;
            other.Strain = strainName;
            ASSERT_TRUE(other.Save(*window()->plantStore));
        }
        Plant undated;
        undated.Name = "Loose Seedling";
        ASSERT_TRUE(undated.Save(*window()->plantStore));
        undatedPlant = undated;
        Plant cutting;
        cutting.Name = "Loose Cutting";
        cutting.MotherUUID = mother.UUID;
        ASSERT_TRUE(cutting.Save(*window()->plantStore));
        cuttingPlant = cutting;
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        event.EventDate = "2026-02-02";
        event.EventType = PlantEventType::Transplant;
        event.Details = "Into 11 L";
        ASSERT_TRUE(event.Save(*window()->plantStore));
        window()->Reload();
        ASSERT_TRUE(window()->SelectPlant(plant.UUID));
        DrawFrame();
    }
    GLRhizodesk* window() { return this->Base::window; }

    // The size at which a button's face shows its caption whole, from size
    // down to the floor; 0 when it shows it at none.
    int CaptionShownAt(const std::vector<uint8_t>& px, const GLButton& button, int size) {
        const int left = static_cast<int>(std::ceil(Px(button.x1))) + 4;
        const int right = static_cast<int>(std::floor(Px(button.x2))) - 4;
        const int top = static_cast<int>(std::ceil(Py(button.y1))) + 4;
        const int bottom = static_cast<int>(std::floor(Py(button.y2))) - 4;
        const auto ink = InkIn(px, left, top, right, bottom, *button.textColor);
        const Ink drawn = InkOf(px, left, top, right, bottom, ink);
        TTF& font = *R().font;
        for (int s = size; s >= kReadableFloorPx && drawn.Any(); --s) {
            const double pen =
                (button.x1 + button.x2) / 2.0 -
                static_cast<double>(button.caption.size()) * font.GetCellWidth(s) / kFrameW;
            const TextMatch match = MatchTextAt(px, button.caption, s, pen,
                                                (button.y1 + button.y2) / 2.0, ink, FontInk());
            // Dark glyphs over the orange face lose a few more edge pixels
            // than ShowsText allows a short caption; another size or a cut
            // differs in far more.
            const bool shown =
                ShowsText(match) || match.differing * 25 <= match.ink.Width() * match.ink.Height();
            if (shown && match.ink.left <= drawn.left + 1 && match.ink.right >= drawn.right - 1) {
                return s;
            }
        }
        return 0;
    }

    // The lines at the size at which the heading shows its text whole,
    // placed as a label places them in its box (one line, or a word a
    // line); empty when it shows it at none.
    std::vector<std::string> HeadingLines(const std::vector<uint8_t>& px, const GLLabel& heading,
                                          int& shownSize) {
        const int left = static_cast<int>(std::ceil(Px(heading.x1)));
        const int right = static_cast<int>(std::floor(Px(heading.x2)));
        const int top = static_cast<int>(std::ceil(Py(heading.y1)));
        const int bottom = static_cast<int>(std::floor(Py(heading.y2)));
        const auto ink = InkIn(px, left, top, right, bottom, *heading.textColor);
        const Ink drawn = InkOf(px, left, top, right, bottom, ink);
        const std::string& text = heading.text;
        const size_t space = text.find(' ');
        const std::vector<std::vector<std::string>> layouts = {
            {text}, {text.substr(0, space), text.substr(space + 1)}};
        for (int s = 2 * heading.fontSize; s >= kReadableFloorPx && drawn.Any(); --s) {
            for (const std::vector<std::string>& lines : layouts) {
                const LabelTextPlacement place =
                    PlaceLabelText(heading.x1, heading.y1, heading.x2, heading.y2, lines.size(),
                                   heading.hAlign, heading.vAlign, heading.padding,
                                   R().font->GetCellHeight(s), kFrameW, Screen::kFrameH);
                bool all = true;
                int inkRight = -1;
                for (size_t i = 0; i < lines.size() && all; ++i) {
                    // A line placed on a half pixel lands on either side.
                    bool shown = false;
                    for (const double dy : {0.0, 1.0, -1.0}) {
                        const TextMatch match =
                            MatchTextAt(px, lines[i], s, place.x,
                                        place.firstY - static_cast<double>(i) * place.lineStep +
                                            dy * 2.0 / Screen::kFrameH,
                                        ink, FontInk());
                        // The pen between two pixels smears a few more
                        // edge pixels than ShowsText allows a short line;
                        // another size or a cut differs in far more.
                        const bool whole =
                            ShowsText(match) ||
                            match.differing * 25 <= match.ink.Width() * match.ink.Height();
                        if (!shown && whole) {
                            shown = true;
                            inkRight = std::max(inkRight, match.ink.right);
                        }
                    }
                    all = shown;
                }
                if (all && inkRight >= drawn.right - 1) {
                    shownSize = s;
                    return lines;
                }
            }
        }
        return {};
    }

    // The size a date is drawn whole at (kSmallestDatePx at the least),
    // beside its caption: at the floor or more, or below it only where
    // that shows its caption whole.
    void ExpectTheDateWhole(const std::vector<uint8_t>& px, const GLChildWindow& editor,
                            const std::string& text, int size, const GLColor& colour,
                            double padding, const std::string& caption, bool captionWhole) {
        const int drawn = this->ShownWholeAt(px, editor, text, size, colour, padding);
        EXPECT_GE(drawn, kSmallestDatePx) << caption << "'s date " << text << " is not whole";
        if (!captionWhole) {
            EXPECT_GE(drawn, kReadableFloorPx)
                << caption << "'s date " << text << " is drawn small, its caption cut anyway";
        }
    }

    void ExpectTheGridWhole() {
        this->SeedGrowLog();
        const auto px = this->DrawFrame();
        const GLPropertyGrid& grid = *window()->propertyGrid;
        const double gridPx = Px(grid.x2) - Px(grid.x1);
        const std::set<std::string> cut = CutByTheirDate(gridPx);
        const std::set<std::string> valueCut = CutBesideTheirCaption(gridPx);
        std::set<int> captionSizes;
        const int captionPx = ScaledFontPx(grid.labelTextSize, 8, 256);
        for (const PropertyGridRow& row : grid.rows) {
            const GLLabel& caption = *row.label;
            const int size = this->ShownWholeAt(px, caption, caption.text, captionPx,
                                                *caption.textColor, caption.padding);
            if (cut.count(caption.text) > 0) {
                EXPECT_EQ(size, 0) << caption.text << " reads whole where its date needs the room";
            } else {
                EXPECT_GE(size, kReadableFloorPx) << caption.text << " is not drawn whole";
                captionSizes.insert(size);
            }
            if (const auto* picker = dynamic_cast<const GLDatePicker*>(row.editor)) {
                ExpectTheDateWhole(px, *picker, picker->text, picker->fontSize, *picker->textColor,
                                   picker->textPadding, caption.text, size > 0);
            } else if (const auto* value = dynamic_cast<const GLLabel*>(row.editor)) {
                const int shown = this->ShownWholeAt(px, *value);
                if (GLDatePicker::IsValidDate(value->text)) {
                    ExpectTheDateWhole(px, *value, value->text, value->fontSize, *value->textColor,
                                       value->padding, caption.text, size > 0);
                } else if (valueCut.count(caption.text) == 0) {
                    EXPECT_GE(shown, kReadableFloorPx) << caption.text << "'s " << value->text;
                }
            }
        }
        EXPECT_EQ(captionSizes.size(), 1u) << "the captions read at several sizes";
        ExpectTheEditorsAtOneEdge();

        // The plant's own texts whole where their box holds them, at one
        // size in each column (Name and Pot Size on the left, Tent and
        // Medium on the right).
        const PlantPropertyGrid& properties = *window()->properties;
        const std::set<std::string> fieldsCut = FieldsCutInTheirBox(gridPx);
        std::set<int> fieldSizes;
        for (const auto& [key, twin] :
             {std::pair{"Name", "PotSize"}, std::pair{"Tent", "Medium"}}) {
            std::set<int> column;
            for (const char* own : {key, twin}) {
                const GLTextInput& field = *properties.propertyEditors.at(own);
                EXPECT_EQ(field.fontSize, properties.propertyEditors.at(key)->fontSize) << own;
                if (fieldsCut.count(own) > 0) {
                    continue;
                }
                const int size = this->ShownWholeAt(px, field, field.text, field.fontSize,
                                                    *field.textColor, field.textPadding);
                EXPECT_GE(size, kReadableFloorPx) << own << " does not show " << field.text;
                column.insert(size);
            }
            EXPECT_LE(column.size(), 1u) << key << "'s column's fields read at several sizes";
            fieldSizes.insert(column.begin(), column.end());
        }
        ExpectNoKindSmallerThanBefore(captionSizes, fieldSizes);
        ExpectAFieldKeepsItsBoxWhileTyped();

        ExpectALongMotherChangesNothing(captionPx);

        // A plant without dates: each picker shows its placeholder whole.
        ASSERT_TRUE(window()->SelectPlant(this->undatedPlant.UUID));
        this->DrawFrame();
        const auto empty = this->DrawFrame();
        for (const PropertyGridRow& row : grid.rows) {
            if (const auto* picker = dynamic_cast<const GLDatePicker*>(row.editor)) {
                ASSERT_TRUE(picker->text.empty()) << row.label->text;
                EXPECT_GE(this->ShownWholeAt(empty, *picker, "YYYY-MM-DD", picker->fontSize,
                                             *picker->placeholderColor, picker->textPadding),
                          kSmallestDatePx)
                    << row.label->text << "'s placeholder is not whole";
            }
        }
    }

    // The flowering layout (Current Age, Flower Day and Estimated Harvest
    // beside the harvest's rows) on the program's screen: the captions and
    // the single-line editors read no smaller than they did before one size
    // was given to each kind (14 px and, in the left column, 12 px; the
    // notes' two rows pulled every editor to the 10 px floor), the notes
    // no larger than the editors; where the captions are at the floor no
    // editor reads larger than them.
    void ExpectNoKindSmallerThanBefore(const std::set<int>& captions, const std::set<int>& fields) {
        ASSERT_FALSE(captions.empty());
        const int caption = *captions.begin();
        const PlantPropertyGrid& properties = *window()->properties;
        // Captions at the floor: the pane has no room for larger editors
        // (they read "Type he..." at 18 px beside 10 px captions).
        for (const int field : fields) {
            EXPECT_TRUE(caption > kReadableFloorPx || field <= caption)
                << "an editor reads larger than its caption at the floor";
        }
        const GLTextArea& notes = *properties.notesArea;
        const GLTextInput& name = *properties.propertyEditors.at("Name");
        EXPECT_LE(notes.fontSize, name.fontSize) << "the notes read larger than the editors";
        if (Screen::kFrameW >= 1600 && window()->mainSplitter->splitRatio == kMainSplitDefault) {
            EXPECT_GE(caption, 14) << "the captions read smaller than before";
            ASSERT_FALSE(fields.empty());
            EXPECT_GE(*fields.begin(), 12) << "the editors read smaller than before";
        }
    }

    // A plant whose mother's name (24 characters) is longer than its box
    // holds reads as its twin of no mother does: every caption whole at
    // one size (they fell from 16 px to 12 px on the program's screen),
    // the Mother Plant box where it was.
    void ExpectALongMotherChangesNothing(int captionPx) {
        const GLPropertyGrid& grid = *window()->propertyGrid;
        const auto look = [&](const Plant& plant, std::set<int>& sizes, double& motherX) {
            ASSERT_TRUE(window()->SelectPlant(plant.UUID));
            this->DrawFrame();
            const auto px = this->DrawFrame();
            for (const PropertyGridRow& row : grid.rows) {
                const GLLabel& caption = *row.label;
                sizes.insert(this->ShownWholeAt(px, caption, caption.text, captionPx,
                                                *caption.textColor, caption.padding));
                if (caption.text == "Mother Plant") {
                    motherX = row.editor->x1;
                }
            }
        };
        std::set<int> alone, beside;
        double aloneX = 0.0, besideX = 1.0;
        look(this->undatedPlant, alone, aloneX);
        look(this->cuttingPlant, beside, besideX);
        EXPECT_EQ(beside, alone) << "the captions shrank beside the mother's long name";
        EXPECT_EQ(besideX, aloneX) << "the Mother Plant box moved for the mother's long name";
    }

    // The editors of a column pair start at one edge where neither a date
    // nor a caption too long for half the pair at the floor (more than 12
    // cells of 8 px) needs the room: a long name, choice or read-only value
    // moved its own editor left of the others.
    void ExpectTheEditorsAtOneEdge() {
        const GLPropertyGrid& grid = *window()->propertyGrid;
        std::set<double> edges[2];
        for (const PropertyGridRow& row : grid.rows) {
            const auto* value = dynamic_cast<const GLLabel*>(row.editor);
            const bool date = dynamic_cast<const GLDatePicker*>(row.editor) != nullptr ||
                              (value != nullptr && GLDatePicker::IsValidDate(value->text));
            if (!row.wide && !date && row.label->text.size() <= 12) {
                const bool right = row.label->x1 > (grid.x1 + grid.x2) / 2.0;
                edges[right ? 1 : 0].insert(std::round(Px(row.editor->x1)));
            }
        }
        EXPECT_EQ(edges[0].size(), 1u) << "the left column's editors start at several edges";
        EXPECT_EQ(edges[1].size(), 1u) << "the right column's editors start at several edges";
    }

    // Name keeps its box while the grower types a longer text into it, and
    // once left.
    void ExpectAFieldKeepsItsBoxWhileTyped() {
        GLTextInput& name = *window()->properties->propertyEditors.at("Name");
        const double x1 = name.x1;
        const double x2 = name.x2;
        name.TakeFocus(false);
        for (const char c : std::string(" Keeper of the Tent")) {
            name.InsertChar(static_cast<unsigned char>(c), true);
            this->DrawFrame();
            ASSERT_EQ(name.x1, x1) << "Name's box moved as " << name.text << " was typed";
            ASSERT_EQ(name.x2, x2) << "Name's box moved as " << name.text << " was typed";
        }
        window()->properties->propertyEditors.at("Tent")->TakeFocus(false);
        this->DrawFrame();
        this->DrawFrame();
        // Leaving it may have stored the plant and built the grid again.
        const GLTextInput& left = *window()->properties->propertyEditors.at("Name");
        EXPECT_EQ(left.x1, x1) << "Name moved to fit its longer text once left";
    }

    void ExpectTheTreeAtOneSize() {
        this->SeedGrowLog();
        const auto px = this->DrawFrame();
        const GLTreeView& tree = *window()->plantTree;
        const double h = tree.GetRowHeight();
        const auto& rows = tree.GetVisibleRows();
        std::set<int> sizes;
        std::vector<std::vector<uint8_t>> bulk;
        // The most pixels a character has where a row holds a label as long
        // as the longest heading.
        double tightest = 1e9;
        auto headingChars = static_cast<size_t>(std::max(tree.leastLabelCells, 1));
        for (const GLTreeView::VisibleRow& row : rows) {
            if (row.depth == 0) {
                headingChars = std::max(headingChars, row.node->label.size());
            }
        }
        for (int i = tree.scrollIndex; i < static_cast<int>(rows.size()); ++i) {
            const GLTreeView::VisibleRow& row = rows[static_cast<size_t>(i)];
            const std::string& label = row.node->label;
            const double top = tree.y1 - (i - tree.scrollIndex) * h;
            if (top - h < tree.y2) {
                break;
            }
            const GLColor& colour = row.node == tree.selected ? *tree.selectedTextColor
                                    : row.node->useOwnColor   ? row.node->color
                                                              : *tree.textColor;
            // The row's middle, clear of the tree's outline above the first.
            const int rowTop = static_cast<int>(std::ceil(Py(top - 0.1 * h)));
            const int rowBottom = static_cast<int>(std::floor(Py(top - 0.9 * h)));
            const int right = static_cast<int>(Px(tree.x2)) - 3;
            const double pen = tree.x1 + (tree.leftInsetPx + row.depth * tree.indentPx +
                                          tree.expanderPx + tree.textGapPx) *
                                             2.0 / kFrameW;
            // Over the row's fill, the colour most of it has.
            const auto ink =
                InkIn(px, static_cast<int>(Px(pen)), rowTop + 2, right, rowBottom - 2, colour);
            const Ink drawn =
                InkOf(px, static_cast<int>(Px(pen)) - 2, rowTop, right, rowBottom, ink);
            ASSERT_TRUE(drawn.Any()) << label;
            // Its start, which a cut keeps (the rest of its first word may
            // give way to the end that tells it from the others).
            const std::string first = label.substr(0, std::min(label.find(' '), size_t{4}));
            int size = 0;
            for (int s = tree.GetFontPx(h); s >= kReadableFloorPx && size == 0; --s) {
                if (ShowsText(MatchTextAt(px, first, s, pen, top - h / 2.0, ink, FontInk()))) {
                    size = s;
                }
            }
            ASSERT_GT(size, 0) << label << " does not show its start whole";
            sizes.insert(size);
            const TextMatch whole =
                MatchTextAt(px, label, size, pen, top - h / 2.0, ink, FontInk());
            // The tree's headings set the size; a strain's or a plant's
            // long name is cut alone at it.
            const bool cut = !ShowsText(whole) || whole.ink.right < drawn.right - 1;
            EXPECT_FALSE(cut && row.depth == 0 && size > kReadableFloorPx)
                << label << " is a heading's, cut above the floor";
            const double roomPx = Px(tree.x2) - tree.borderWidth - Px(pen);
            tightest = std::min(tightest, roomPx / static_cast<double>(headingChars));
            if (label.rfind("Bulk Archived", 0) == 0) {
                bulk.emplace_back();
                for (int y = rowTop; y < rowBottom; ++y) {
                    for (int x = drawn.left; x <= right; ++x) {
                        bulk.back().push_back(ink(this->At(px, x, y)) ? 1 : 0);
                    }
                }
            }
        }
        EXPECT_EQ(sizes.size(), 1u) << "the tree's labels read at several sizes";
        // No smaller than the headings need at the rows' depths: "Northern
        // Lights Keeper Long" drew every label at the floor, and "Amnesia
        // Haze Autoflower" drew them at it on half a screen.
        const int size = sizes.empty() ? 0 : *sizes.begin();
        EXPECT_TRUE(size == tree.GetFontPx(h) || this->R().font->GetCellWidth(size + 1) > tightest)
            << "the labels are drawn at " << size << " px, smaller than the headings need";
        ASSERT_EQ(bulk.size(), 2u);
        EXPECT_NE(bulk[0], bulk[1]) << "the two Bulk Archived plants read the same";
    }

    void ExpectTheButtonsAndHeadingWhole() {
        this->SeedGrowLog();
        const auto px = this->DrawFrame();
        GLRhizodesk& window = *this->window();
        const auto rowSizes = [&](const std::vector<GLButton*>& buttons) {
            std::set<int> sizes;
            for (const GLButton* button : buttons) {
                ASSERT_NE(button, nullptr);
                const int size = this->CaptionShownAt(px, *button, 24);
                EXPECT_GE(size, kReadableFloorPx) << button->caption << " is not drawn whole";
                sizes.insert(size);
            }
            EXPECT_EQ(sizes.size(), 1u)
                << buttons.front()->caption << "'s row reads at several sizes";
        };
        rowSizes({window.newPlantButton, window.newCloneButton, window.newStrainButton,
                  window.deleteButton, window.duplicateButton, window.refreshButton,
                  window.photosButton});
        rowSizes({window.addEventButton, window.deleteEventButton});

        const GLLabel& heading = *window.timelineHeading;
        int headingSize = 0;
        const std::vector<std::string> lines = this->HeadingLines(px, heading, headingSize);
        EXPECT_FALSE(lines.empty()) << "the heading is not whole";
        EXPECT_GE(headingSize, kReadableFloorPx);
        const GLDatePicker& picker = *window.eventDatePicker;
        EXPECT_LE(heading.x2, picker.x1) << "the heading runs under the picker";
        // The date at the floor at least (8 px on the smallest screen,
        // beside "Note" at 16 px), the type list no larger beside it.
        const int dateSize = this->ShownWholeAt(px, picker, picker.text, picker.fontSize,
                                                *picker.textColor, picker.textPadding);
        EXPECT_GE(dateSize, kReadableFloorPx) << picker.text << " is not whole in the picker";
        const GLDropdown& list = *window.eventTypeDropdown;
        const std::string* type = list.GetItem(list.selectedIndex);
        ASSERT_NE(type, nullptr);
        const int typeSize = this->ShownWholeAt(px, list, *type, 2 * list.fontSize, *list.textColor,
                                                list.textPadding);
        EXPECT_GE(typeSize, kReadableFloorPx) << *type << " is not whole in the type list";
        EXPECT_LE(typeSize, dateSize) << *type << " reads larger than the date beside it";

        // The table's headers and its first row's date.
        const GLTable& table = *window.timelineTable;
        std::vector<double> edges;
        double content = 0.0;
        table.GetColumnEdges(edges, content);
        const auto shownIn = [&](const std::string& text, int column, double top, double bottom,
                                 const GLColor& colour) {
            const int x1 = static_cast<int>(Px(edges[static_cast<size_t>(column)])) + 3;
            const int x2 = static_cast<int>(Px(edges[static_cast<size_t>(column) + 1])) - 3;
            const auto ink = this->InkIn(px, x1, static_cast<int>(std::ceil(Py(top))) + 2, x2,
                                         static_cast<int>(std::floor(Py(bottom))) - 1, colour);
            for (int s = table.fontSize; s >= kReadableFloorPx; --s) {
                if (ShowsText(MatchTextAt(px, text, s,
                                          edges[static_cast<size_t>(column)] +
                                              table.cellInsetPx / kFrameW,
                                          (top + bottom) / 2.0, ink, FontInk()))) {
                    return true;
                }
            }
            return false;
        };
        const double headerBottom = table.y1 - table.GetHeaderHeight();
        for (int c = 0; c < 3; ++c) {
            const std::string title = c == 0 ? "Date" : c == 1 ? "Type" : "Details";
            EXPECT_TRUE(shownIn(title, c, table.y1, headerBottom, *table.headerTextColor)) << title;
        }
        EXPECT_TRUE(shownIn("2026-02-02", 0, headerBottom, headerBottom - table.GetRowHeight(),
                            *table.textColor))
            << "the timeline's date is not whole";
    }

    // Each open list shows every item whole at one size, within the
    // window; the lists of one kind (the filters, the choices of a column
    // pair of the grid: Stage on the left, Strain and Sex on the right) at
    // one size between them.
    void ExpectTheOpenListsWhole() {
        this->SeedGrowLog();
        GLRhizodesk& window = *this->window();
        const PlantPropertyGrid& properties = *window.properties;
        const std::vector<std::vector<GLDropdown*>> kinds = {
            {window.stageFilter, window.dateFilter},
            {window.eventTypeDropdown},
            {properties.stageDropdown},
            {properties.strainDropdown, properties.sexDropdown}};
        for (const std::vector<GLDropdown*>& kind : kinds) {
            std::set<int> kindSizes;
            for (GLDropdown* list : kind) {
                ASSERT_NE(list, nullptr);
                list->SetOpen(true, false);
                this->DrawFrame();
                const auto px = this->DrawFrame();
                double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
                list->GetListRect(l, t, r, b);
                EXPECT_GE(l, -1.0) << "the list runs past the window's left edge";
                EXPECT_LE(r, 1.0) << "the list runs past the window's right edge";
                std::set<int> sizes;
                const std::vector<std::string>& items = list->GetItems();
                const int shownRows = std::min(static_cast<int>(items.size()), list->ShownRows());
                for (int i = list->scrollIndex; i < list->scrollIndex + shownRows; ++i) {
                    int size = 0;
                    EXPECT_EQ(this->ShownListItem(px, *list, i, &size),
                              items[static_cast<size_t>(i)])
                        << "the open list cuts an item of " << items.size();
                    EXPECT_GE(size, kReadableFloorPx) << items[static_cast<size_t>(i)];
                    sizes.insert(size);
                }
                EXPECT_EQ(sizes.size(), 1u) << items.front() << "'s list reads at several sizes";
                kindSizes.insert(sizes.empty() ? 0 : *sizes.begin());
                list->SetOpen(false, false);
                this->DrawFrame();
            }
            EXPECT_EQ(kindSizes.size(), 1u)
                << kind.front()->GetItems().front() << "'s kind of list reads at "
                << testing::PrintToString(kindSizes);
        }
    }

    // The timeline's cells at the table's one size, the long details cut
    // alone at it; the date and type editors laid over a cell draw theirs
    // at it too.
    void ExpectTheTimelineAtOneSize() {
        this->SeedGrowLog();
        GLRhizodesk& window = *this->window();
        GLTable& table = *window.timelineTable;
        auto px = this->DrawFrame();
        const int size = table.TextSize();
        EXPECT_GE(size, kReadableFloorPx);
        std::vector<double> edges;
        double content = 0.0;
        table.GetColumnEdges(edges, content);
        const double bodyTop = table.y1 - table.GetHeaderHeight();
        const double rowH = table.GetRowHeight();
        ASSERT_GE(table.GetModel()->rows.size(), 2u);
        for (int row = 0; row < 2; ++row) {
            const double top = bodyTop - row * rowH;
            for (size_t c = 0; c < 3; ++c) {
                const std::string& text = table.GetModel()->rows[static_cast<size_t>(row)][c];
                // The details' first word; the date and the type whole.
                const std::string shown = c == 2 ? text.substr(0, text.find(' ')) : text;
                const int x1 = static_cast<int>(Px(edges[c])) + 3;
                const int x2 = static_cast<int>(Px(edges[c + 1])) - 3;
                const auto ink =
                    this->InkIn(px, x1, static_cast<int>(std::ceil(Py(top))) + 2, x2,
                                static_cast<int>(std::floor(Py(top - rowH))) - 1, *table.textColor);
                EXPECT_TRUE(
                    ShowsText(MatchTextAt(px, shown, size, edges[c] + table.cellInsetPx / kFrameW,
                                          top - rowH / 2.0, ink, FontInk())))
                    << text << " is not drawn at the table's " << size << " px";
            }
        }
        // The editors over the first event's date and type cells.
        for (const auto& show : table.onCellButtonA) {
            show(0, 0);
        }
        this->DrawFrame();
        px = this->DrawFrame();
        const GLDatePicker& date = *window.inlineDateEditor;
        ASSERT_TRUE(date.visible);
        EXPECT_EQ(this->ShownWholeAt(px, date, date.text, size, *date.textColor, date.textPadding),
                  size)
            << "the date editor does not read as its cell";
        for (const auto& show : table.onCellButtonB) {
            show(0, 1);
        }
        this->DrawFrame();
        px = this->DrawFrame();
        const GLDropdown& type = *window.inlineTypeEditor;
        ASSERT_TRUE(type.visible);
        const std::string* item = type.GetItem(type.selectedIndex);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(this->ShownWholeAt(px, type, *item, size, *type.textColor, type.textPadding),
                  size)
            << "the type editor does not read as its cell";
    }

    // The kinds of text a column pair of the grid shows.
    enum class GridText { Caption, Editor, Date };

    // The least size (pixels) each kind of text of each column pair reads
    // whole at, keyed by column (0 the left) and kind: the captions, the
    // single-line editors (a field's text or placeholder, a list's item, a
    // read-only value) and the dates; the notes, the wide rows and any
    // text its box cuts left out.
    std::map<std::pair<int, GridText>, int> LeastShownPerColumn(const std::vector<uint8_t>& px) {
        const GLPropertyGrid& grid = *window()->propertyGrid;
        const int captionPx = ScaledFontPx(grid.labelTextSize, 8, 256);
        std::map<std::pair<int, GridText>, int> least;
        const auto note = [&](int column, GridText kind, int size) {
            if (size > 0) {
                auto [at, fresh] = least.emplace(std::pair{column, kind}, size);
                at->second = fresh ? size : std::min(at->second, size);
            }
        };
        for (const PropertyGridRow& row : grid.rows) {
            if (row.wide || dynamic_cast<const GLTextArea*>(row.editor) != nullptr) {
                continue;
            }
            const int column = row.label->x1 > (grid.x1 + grid.x2) / 2.0 ? 1 : 0;
            const GLLabel& caption = *row.label;
            note(column, GridText::Caption,
                 this->ShownWholeAt(px, caption, caption.text, captionPx, *caption.textColor,
                                    caption.padding));
            // What the editor shows, in its colour, from well above any
            // size the grid gives.
            std::string text;
            const GLColor* colour = nullptr;
            double padding = 0.0;
            bool date = false;
            if (const auto* field = dynamic_cast<const GLTextInput*>(row.editor)) {
                text = field->text.empty() ? field->placeholder : field->text;
                colour =
                    field->text.empty() ? field->placeholderColor.get() : field->textColor.get();
                padding = field->textPadding;
                date = dynamic_cast<const GLDatePicker*>(field) != nullptr;
            } else if (const auto* value = dynamic_cast<const GLLabel*>(row.editor)) {
                text = value->text;
                colour = value->textColor.get();
                padding = value->padding;
                date = GLDatePicker::IsValidDate(text);
            } else if (const auto* list = dynamic_cast<const GLDropdown*>(row.editor)) {
                const std::string* item = list->GetItem(list->selectedIndex);
                text = item != nullptr ? *item : std::string();
                colour = list->textColor.get();
                padding = list->textPadding;
            }
            if (colour != nullptr && !text.empty()) {
                note(column, date ? GridText::Date : GridText::Editor,
                     this->ShownWholeAt(px, *row.editor, text, 26, *colour, padding));
            }
        }
        return least;
    }

    // A note of two rows shows its second below its first where the box
    // holds two at the notes' size (it showed the first cut with "..."
    // over an empty row).
    void ExpectTheNotesSecondRowShown(const std::vector<uint8_t>& px, const std::string& layout) {
        const GLTextArea& notes = *window()->properties->notesArea;
        const int s = notes.fontSize;
        if (notes.TotalRows(s) < 2 || notes.text.find('\n') != std::string::npos) {
            return;
        }
        ASSERT_GE(notes.VisibleRows(s), 2) << layout << ": the notes show one row of two";
        const TextRow second = notes.RowInfo(1, s);
        const std::string shown = notes.text.substr(static_cast<size_t>(second.start),
                                                    static_cast<size_t>(second.length));
        const double top = notes.y1 - notes.RowsInset(s);
        EXPECT_TRUE(ShowsText(MatchTextAt(
            px, shown, s, notes.x1 + notes.textPadding / kFrameW, top - 1.5 * notes.LineHeight(s),
            this->TextInkOver(px, notes, *notes.textColor), FontInk())))
            << layout << ": the notes' second row does not show \"" << shown << "\"";
    }

    // The flowering layout on the program's screen (Current Age, Flower
    // Day and Estimated Harvest shown, the harvest's rows and both notes)
    // reads each kind of each column no smaller than before each kind had
    // one size: the captions 14 px, the left column's editors and dates
    // 12 px, the right's dates 16 px and its editors 18 px (its fields
    // read so, its lists and values 16 px; at one size for the column, a
    // field no smaller than it was). The left column's derived rows held
    // the editors of both columns to 12 px.
    void ExpectEachColumnNoSmallerThanBefore(const std::string& layout) {
        struct Before {
            int column;
            GridText kind;
            int px;
        };
        const std::vector<Before> before = {{0, GridText::Caption, 14}, {1, GridText::Caption, 14},
                                            {0, GridText::Editor, 12},  {0, GridText::Date, 12},
                                            {1, GridText::Editor, 18},  {1, GridText::Date, 16}};
        this->DrawFrame();
        const std::vector<uint8_t> px = this->DrawFrame();
        ExpectTheNotesSecondRowShown(px, layout);
        const std::map<std::pair<int, GridText>, int> least = LeastShownPerColumn(px);
        for (const Before& b : before) {
            const auto shown = least.find({b.column, b.kind});
            const char* kind = b.kind == GridText::Caption  ? "captions"
                               : b.kind == GridText::Editor ? "editors"
                                                            : "dates";
            const char* side = b.column == 0 ? "left" : "right";
            ASSERT_NE(shown, least.end())
                << layout << ": no " << kind << " of the " << side << " column read whole";
            EXPECT_GE(shown->second, b.px) << layout << ": the " << side << " column's " << kind
                                           << " read smaller than before";
        }
    }

    // On the program's screen the fields of a plant without values and of
    // a strain read no smaller than before each kind had one size: 18 px
    // (the right column's 16 px) and 22 px. The flowering layout's
    // columns, with a harvest and without, read no smaller than before
    // either.
    void ExpectTheFieldsNoSmallerThanBefore() {
        this->SeedGrowLog();
        GLRhizodesk& window = *this->window();
        ExpectEachColumnNoSmallerThanBefore("a harvested plant in flower");
        Plant keeper;
        keeper.Name = "Flowering Keeper 2";
        keeper.Strain = "Big Batch";
        keeper.Stage = PlantStage::Flower;
        keeper.SeedDate = "2026-01-05";
        keeper.FlipDate = "2026-03-01";
        ASSERT_TRUE(keeper.Save(*window.plantStore));
        window.Reload();
        ASSERT_TRUE(window.SelectPlant(keeper.UUID));
        ExpectEachColumnNoSmallerThanBefore("a plant in flower without a harvest");
        const auto fieldSizes = [&] {
            this->DrawFrame();
            this->DrawFrame();
            std::set<int> sizes;
            for (const PropertyGridRow& row : window.propertyGrid->rows) {
                const auto* field = dynamic_cast<const GLTextInput*>(row.editor);
                if (field != nullptr && dynamic_cast<const GLDatePicker*>(field) == nullptr) {
                    sizes.insert(field->EffectiveFontSize());
                }
            }
            return sizes;
        };
        ASSERT_TRUE(window.SelectPlant(this->undatedPlant.UUID));
        const std::set<int> plain = fieldSizes();
        ASSERT_FALSE(plain.empty());
        EXPECT_GE(*plain.begin(), 18) << "a plain plant's fields read smaller than before";
        int64_t strain = 0;
        for (const Strain& s : window.strains) {
            strain = s.Name == "Northern Lights" ? s.ID : strain;
        }
        ASSERT_TRUE(window.SelectStrain(strain));
        const std::set<int> strains = fieldSizes();
        ASSERT_FALSE(strains.empty());
        EXPECT_GE(*strains.begin(), 22) << "a strain's fields read smaller than before";
    }

    // Every check with the main splitter's ratio as near to ratio as its
    // range allows; the grid's last, since it types into a field.
    void ExpectEveryTextWholeWithTheMainSplitterAt(double ratio) {
        window()->mainSplitter->SetSplitRatio(ratio, false);
        // The first frame narrows the range to the window's width.
        DrawFrame();
        ExpectTheTreeAtOneSize();
        ExpectTheButtonsAndHeadingWhole();
        ExpectTheGridWhole();
    }

    Plant selected;
    Plant undatedPlant;
    Plant cuttingPlant; // undatedPlant's twin, of a mother with a long name
};

using Screens =
    ::testing::Types<ScreenDrawFixture, ScreenDrawFixtureOf<960, 1000>, SmallScreenDrawFixture>;
TYPED_TEST_SUITE(MainWindowOnScreenDrawTest, Screens);

} // namespace

// Every caption of the plant's grid reads whole (it read "Trans...Date",
// "Seed ...unt)" on half a screen, nearly all of them cut on the smallest),
// all at one size, none below the floor; every date reads whole ("2026-..."
// on half a screen), "YYYY-MM-DD" too where a plant has none; the short
// values of a column read at one size.
TYPED_TEST(MainWindowOnScreenDrawTest, TheGridsCaptionsAndDatesReadWholeAtOneSize) {
    this->ExpectTheGridWhole();
}

// The tree's labels read at one size ("Plants" and the strains stood
// larger than the plants beside them), the one its headings allow: each row
// shows its start whole at that size; a heading drawn cut is cut only at
// the floor, a long strain or plant is cut alone; "Bulk Archived 1" and
// "Bulk Archived 10" read apart.
TYPED_TEST(MainWindowOnScreenDrawTest, TheTreesLabelsReadAtOneSize) {
    this->ExpectTheTreeAtOneSize();
}

// The toolbar's buttons and the timeline's two read whole, each row at one
// size ("Delete Event" smaller than "Add Event", "Ad...nt" on the smallest
// screen); the heading "PLANT TIMELINE" reads whole (on two lines where its
// line does not fit), clear of the picker; the picker's date, the table's
// headers and its first date read whole.
TYPED_TEST(MainWindowOnScreenDrawTest, TheButtonsAndTheTimelinesHeadingReadWhole) {
    this->ExpectTheButtonsAndHeadingWhole();
}

// The picker's date shrinks with a low timeline pane and grows back as the
// pane is made taller (the right splitter dragged up), where the row has
// the room: the picker follows, its date whole at the size it is drawn at,
// where it kept the width it had for the smaller date and cut it.
TYPED_TEST(MainWindowOnScreenDrawTest, ThePickerFollowsItsDateWhenThePaneGrowsTaller) {
    GLRhizodesk* window = this->window();
    GLSplitter& splitter = *window->rightSplitter;
    const GLDatePicker& picker = *window->eventDatePicker;
    splitter.SetSplitRatio(splitter.maxRatio, true);
    this->DrawFrame();
    this->DrawFrame();
    const int lowSize = picker.EffectiveFontSize();
    splitter.SetSplitRatio(splitter.minRatio, true);
    this->DrawFrame();
    const auto px = this->DrawFrame();

    const int size = picker.EffectiveFontSize();
    if (TypeParam::kFrameW >= 1600) {
        // Where the date's size does not change, this shows nothing.
        EXPECT_GT(size, lowSize);
    }
    EXPECT_GE(size, lowSize);
    const double widthPx = TypeParam::Px(picker.x2) - TypeParam::Px(picker.x1);
    EXPECT_GE(widthPx,
              static_cast<double>(picker.text.size()) * this->R().font->GetCellWidth(size) +
                  picker.textPadding);
    EXPECT_GE(this->ShownWholeAt(px, picker, picker.text, picker.fontSize, *picker.textColor,
                                 picker.textPadding),
              kSmallestDatePx)
        << picker.text << " is not whole in the picker";
}

// The timeline reads at one size (Date and Type at 18 px beside Details
// at 10 px on the smallest screen), and its editors over a cell at it too
// (about 8 px over 18 px cells on the program's screen).
TYPED_TEST(MainWindowOnScreenDrawTest, TheTimelineAndItsEditorsReadAtOneSize) {
    this->ExpectTheTimelineAtOneSize();
}

// A plant in flower drew the right column's editors and dates at 12 px,
// as small as the left column's derived rows let the left one's.
TYPED_TEST(MainWindowOnScreenDrawTest, TheFieldsReadNoSmallerThanBeforeOnTheProgramsScreen) {
    if (TypeParam::kFrameW < 1600) {
        GTEST_SKIP() << "the sizes before were taken on the program's screen";
    }
    this->ExpectTheFieldsNoSmallerThanBefore();
}

// The open lists show each item whole, all at one size ("Def...ed",
// "T...d" for both Topped and Transplanted in the event types, "Last
// 6...hs" in the date filter, two sizes in the filters).
TYPED_TEST(MainWindowOnScreenDrawTest, TheOpenListsShowEveryItemWholeAtOneSize) {
    this->ExpectTheOpenListsWhole();
}

// The main splitter at either end of its range: every caption, date,
// button and label still reads whole, shrunk before it is cut ("Se", "Tr",
// "20..." and "A...t" with the tree pane widened on half a screen); the
// grid's texts as at the default ratio of the screen whose grid is as wide.
TYPED_TEST(MainWindowOnScreenDrawTest, EveryTextReadsWholeWithTheTreePaneWidest) {
    this->ExpectEveryTextWholeWithTheMainSplitterAt(1.0);
}

TYPED_TEST(MainWindowOnScreenDrawTest, EveryTextReadsWholeWithTheTreePaneNarrowest) {
    this->ExpectEveryTextWholeWithTheMainSplitterAt(0.0);
}
