// The window's pointer and its close as SDL delivers them: SDL events pushed
// by the test between two passes of a screen's loop, turned into the shared
// input rules' events by the SDL backend and taken in by the polls as the
// window's polls take them, acting on the real screens. A press acts where
// it happens, with no motion before it; a quick stroke paints every cell it
// crosses; closing the window asks before work is lost.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/editor/editor.h"
#include "glyphmill/editor/layout.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/sdl/sdl.h"
#include "glyphmill/ui/pointer.h"

namespace {

struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

// What the test pushes, by the pass of the loop before which it arrives, and
// where the loop's pointer stood at each pass.
struct WindowScript {
    int pass;
    std::map<int, std::vector<SDL_Event>> arriving;
    std::vector<Place> pointers;
};

WindowScript script;

void ObservePass()
{
    script.pass++;
    script.pointers.push_back({PointerX, PointerY});
    auto due = script.arriving.find(script.pass);
    if (due == script.arriving.end()) return;
    for (SDL_Event& event : due->second) SDL_PushEvent(&event);
    SdlQueueEvents();
}

// SDL's events, as the X11 and Wayland drivers make them: a motion's
// distance is 0 for the first motion after the pointer came into the window.
SDL_Event Motion(int x, int y, int xrel, int yrel, Uint32 buttons = 0)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    event.motion.state = buttons;
    return event;
}

SDL_Event Button(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event WindowClosed()
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

SDL_Event Terminated()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    return event;
}

// A click at (x, y), however the pointer came there.
std::vector<SDL_Event> Click(int x, int y)
{
    return {Button(x, y, true), Button(x, y, false)};
}

void Arrive(int pass, const std::vector<SDL_Event>& events)
{
    std::vector<SDL_Event>& due = script.arriving[pass];
    due.insert(due.end(), events.begin(), events.end());
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        FreshSystem();
        MakeTempDirectory();
        NewFont();
        HeadlessUseInputRules();
        HeadlessSetStepObserver(ObservePass);
        script = WindowScript{};
    }
    void TearDown() override
    {
        SDL_Quit();
    }
};

// How the pointer comes to the point of the press (x, y), from pass 3 of
// the loop on, with no motion of its own that the loop could read before
// the press.
struct Arrival {
    const char* what;
    void (*arrive)(int x, int y);
};
const Arrival Arrivals[] = {
    // A touch screen, a pen, a remote desktop: the press is the first word
    // of the pointer.
    {"a press alone", [](int x, int y) { Arrive(3, Click(x, y)); }},
    // The pointer jumps in, or the window opens under it: SDL's first motion
    // there has no distance; the click comes passes later.
    {"a jump into the window",
     [](int x, int y) {
         Arrive(3, {Motion(x, y, 0, 0)});
         Arrive(5, Click(x, y));
     }},
    // Out of the window and back (another window over it, then the focus
    // returned): the motion that leaves, then, passes later, a motion with
    // no distance where it comes back, and the click.
    {"out of the window and back in",
     [](int x, int y) {
         Arrive(3, {Motion(790, 450, 30, 30), Motion(799, 450, 9, 0)});
         Arrive(5, {Motion(x, y, 0, 0)});
         Arrive(7, Click(x, y));
     }},
};

struct PressCase {
    const char* what;
    int x, y;
    // Draws the screen and runs its loop; true when it did what the press
    // asks.
    std::function<bool()> runs;
};

Glyph GlyphWithCells(std::initializer_list<std::pair<int, int>> cells)
{
    Glyph glyph = {};
    for (auto [c, r] : cells) glyph.cells[c - 1][r - 1] = 1;
    return glyph;
}

bool SameGlyph(const Glyph& a, const Glyph& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The middle of a button of the row at the foot of the main screen and the
// editor (units of 799/9), of a glyph of the main screen, of a cell of the
// editor's grid.
int UnitMiddle(int unit)
{
    return (unit * 799 / 9 + (unit + 1) * 799 / 9) / 2;
}
constexpr int RowMiddle = 565;
Place GlyphMiddle(int code)
{
    return {12 + 25 * (code % 32), 112 + 25 * (code / 32)};
}
Place CellMiddle(int c, int r)
{
    return {EditorGridLeft + EditorGridPitch * (c - 1) + 21, EditorGridTop + EditorGridPitch * (r - 1) + 21};
}

// In the editor, on glyph 65 holding cell (2, 2): the press, then "O.K." or
// "Annuler" to leave; true when FontTable[65] is then the glyph given and
// the clipboard too.
bool EditorEnds(const Glyph& stored, const Glyph& clipboard)
{
    DrawEditor(FontTable[65]);
    bool returned = RunUntilScriptEnds([] { RunEditor(65); });
    return returned && SameGlyph(FontTable[65], stored) && SameGlyph(Clipboard, clipboard);
}

TEST_F(SdlWindow, APressWithNoMotionBeforeItActsWhereItHappens)
{
    const Glyph held = GlyphWithCells({{2, 2}});
    const Glyph copied = GlyphWithCells({{8, 8}});
    const Place ok = {UnitMiddle(8), RowMiddle};
    const Place cancel = {UnitMiddle(6), RowMiddle};
    const PressCase cases[] = {
        {"the main screen's \"Nouveau\"", UnitMiddle(1), RowMiddle,
         [] {
             DrawOverview();
             return RunOverview() == OverviewAction::New;
         }},
        {"the main screen's \"Charger\"", UnitMiddle(3), RowMiddle,
         [] {
             DrawOverview();
             return RunOverview() == OverviewAction::Open;
         }},
        {"the main screen's \"Sauver\"", UnitMiddle(5), RowMiddle,
         [] {
             DrawOverview();
             return RunOverview() == OverviewAction::Save;
         }},
        {"the main screen's \"Quitter\"", UnitMiddle(7), RowMiddle,
         [] {
             DrawOverview();
             return RunOverview() == OverviewAction::Quit;
         }},
        {"glyph 200 of the main screen", GlyphMiddle(200).x, GlyphMiddle(200).y,
         [] {
             DrawOverview();
             return RunOverview() == OverviewAction::Glyph && CurrentChar == 200;
         }},
        {"a cell of the editor's grid", CellMiddle(5, 7).x, CellMiddle(5, 7).y,
         [&] {
             Arrive(10, Click(ok.x, ok.y));
             return EditorEnds(GlyphWithCells({{2, 2}, {5, 7}}), Glyph{});
         }},
        {"the editor's \"Effacer\"", UnitMiddle(0), RowMiddle,
         [&] {
             Arrive(10, Click(ok.x, ok.y));
             return EditorEnds(Glyph{}, Glyph{});
         }},
        {"the editor's \"Copier\"", UnitMiddle(2), RowMiddle,
         [&] {
             Arrive(10, Click(cancel.x, cancel.y));
             return EditorEnds(held, held);
         }},
        {"the editor's \"Coller\"", UnitMiddle(4), RowMiddle,
         [&] {
             Clipboard = copied;
             Arrive(10, Click(ok.x, ok.y));
             return EditorEnds(copied, copied);
         }},
        {"the editor's \"Annuler\"", UnitMiddle(6), RowMiddle,
         [&] { return EditorEnds(held, Glyph{}) && ModifiedFlags[65] == 0; }},
        {"the editor's \"O.K.\"", UnitMiddle(8), RowMiddle,
         [&] { return EditorEnds(held, Glyph{}) && ModifiedFlags[65] == 1; }},
        {"the open dialog's \"Nouveau\"", (NewButtonLeft + NewButtonRight) / 2, RowMiddle,
         [] {
             DrawOpenDialog();
             return RunUntilScriptEnds(RunOpenDialog) && OpenDialogDone && FontTable[65].cells[1][1] == 0;
         }},
        {"the open dialog's \"Annuler\"", (CancelButtonLeft + CancelButtonRight) / 2, RowMiddle,
         [] {
             DrawOpenDialog();
             return RunUntilScriptEnds(RunOpenDialog) && OpenDialogDone && FontTable[65].cells[1][1] == 1;
         }},
        {"the open dialog's \"Changer de lecteur\"", (DriveButtonLeft + DriveButtonRight) / 2, RowMiddle,
         [] {
             // The drive prompt reads the key that the script gives.
             DrawOpenDialog();
             return RunUntilScriptEnds(RunOpenDialog) && !OpenDialogDone && HeadlessStepsLeft() == 0;
         }},
        {"a font file of the open dialog's listing", ListLeft + 20, ListTop + 2 * ListRowPitch + 4,
         [] {
             DrawOpenDialog();
             return RunUntilScriptEnds(RunOpenDialog) && OpenDialogDone && FontLoadedFromFile();
         }},
    };
    for (const Arrival& arrival : Arrivals) {
        for (const PressCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + arrival.what);
            SetUp();
            WriteFileBytes("A.FNT", FontFileBytes());
            FontTable[65] = held;
            HeadlessIdle(16);
            HeadlessKey('C');
            arrival.arrive(c.x, c.y);
            EXPECT_TRUE(c.runs());
            TearDown();
        }
    }
}

// A stroke across row 4 of the grid, quicker than the loop's passes: its
// press, one sample in each of the 8 cells, and its release all arrive
// before one pass.
std::vector<SDL_Event> StrokeAcrossRow(int row, bool held)
{
    std::vector<SDL_Event> events;
    Place start = CellMiddle(1, row);
    if (held) events.push_back(Button(start.x, start.y, true));
    for (int c = 2; c <= 8; ++c) {
        Place at = CellMiddle(c, row);
        events.push_back(Motion(at.x, at.y, EditorGridPitch, 0, held ? SDL_BUTTON_LMASK : 0));
    }
    if (held) events.push_back(Button(CellMiddle(8, row).x, start.y, false));
    return events;
}

TEST_F(SdlWindow, AHeldStrokeReachesTheProgramSampleBySampleAndAFreeOneAtItsLatest)
{
    // The pointer rests in cell (1, 4); then the stroke, then "O.K.".
    Place start = CellMiddle(1, 4);
    Arrive(2, {Motion(start.x, start.y, 0, 0)});
    Arrive(4, StrokeAcrossRow(4, true));
    Arrive(20, Click(UnitMiddle(8), RowMiddle));
    HeadlessIdle(30);
    DrawEditor(FontTable[65]);
    ASSERT_TRUE(RunUntilScriptEnds([] { RunEditor(65); }));
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(FontTable[65].cells[c - 1][3], 1) << "cell " << c << " of row 4";
    // The loop's pointer stood in each of the cells, one after the other.
    std::vector<Place> cells;
    for (const Place& at : script.pointers) {
        if (at.y == start.y && (cells.empty() || !(cells.back() == at))) cells.push_back(at);
    }
    std::vector<Place> expected;
    for (int c = 1; c <= 8; ++c) expected.push_back(CellMiddle(c, 4));
    EXPECT_EQ(cells, expected);

    // With every button up, the same samples come to the loop as their
    // latest position alone: the pointer goes from the first cell to the
    // last at once.
    SetUp();
    Arrive(2, {Motion(start.x, start.y, 0, 0)});
    Arrive(4, StrokeAcrossRow(4, false));
    HeadlessIdle(10);
    DrawEditor(FontTable[65]);
    EXPECT_FALSE(RunUntilScriptEnds([] { RunEditor(65); }));
    cells.clear();
    for (const Place& at : script.pointers) {
        if (at.y == start.y && (cells.empty() || !(cells.back() == at))) cells.push_back(at);
    }
    EXPECT_EQ(cells, (std::vector<Place>{CellMiddle(1, 4), CellMiddle(8, 4)}));
    EXPECT_TRUE(SameGlyph(FontTable[65], Glyph{}));
}

struct CloseCase {
    const char* what;
    bool storedEdit;       // a glyph stored by "O.K." and not saved
    bool unconfirmedCell;  // a cell changed in the editor, not stored
    bool terminate;        // the process asked to end, not the window closed
    bool asks;
    std::vector<std::string> named;  // what the question names
};

TEST_F(SdlWindow, ClosingTheWindowAsksBeforeWorkIsLostAndGoingBackStays)
{
    const CloseCase cases[] = {
        {"nothing to lose", false, false, false, false, {}},
        {"a stored glyph not saved", true, false, false, true, {"d'un caract\u00e8re de la nouvelle fonte"}},
        {"a cell changed in the editor", false, true, false, true, {"caract\u00e8re 65", "O.K."}},
        {"both", true, true, false, true, {"d'un caract\u00e8re", "caract\u00e8re 65"}},
        {"both, and the process asked to end", true, true, true, false, {}},
    };
    for (const CloseCase& c : cases) {
        for (bool leave : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (leave ? ", leaving" : ", going back"));
            SetUp();
            if (c.storedEdit) {
                FontTable[3].cells[0][0] = 1;
                ModifiedFlags[3] = 1;
            }
            HeadlessAnswerLeave(leave);
            // In the editor on glyph 65: maybe a cell set, then the close,
            // then "O.K." for the program that stays.
            Place cell = CellMiddle(4, 4);
            Arrive(2, {Motion(cell.x, cell.y, 0, 0)});
            if (c.unconfirmedCell) Arrive(3, Click(cell.x, cell.y));
            Arrive(8, {c.terminate ? Terminated() : WindowClosed()});
            Arrive(12, Click(UnitMiddle(8), RowMiddle));
            HeadlessIdle(20);
            DrawEditor(FontTable[65]);
            int code = RunExpectingExit([] { RunEditor(65); });
            const std::vector<BackendQuestion>& asked = HeadlessQuestions();
            ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
            bool ends = !c.asks || leave;
            EXPECT_EQ(code, ends ? 0 : -1)
                << "0: ended as \"Quitter\" does; -1: the editor went on and returned";
            if (!ends) {
                EXPECT_EQ(ModifiedFlags[65], 1) << "the editor went on to its \"O.K.\"";
            }
            if (!c.asks) continue;
            EXPECT_EQ(asked[0].leave, "Quitter sans enregistrer");
            EXPECT_EQ(asked[0].stay, "Revenir");
            for (const std::string& name : c.named) {
                EXPECT_NE(asked[0].text.find(name), std::string::npos) << asked[0].text;
            }
        }
    }
}

}  // namespace
