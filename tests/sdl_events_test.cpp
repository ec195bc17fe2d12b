// The window's keyboard as SDL delivers it: SDL events queued by the test,
// taken in by the SDL backend, read by the dialogs. A dead key and a letter
// come as the accented letter (or, where no sequence starts so, as nothing),
// never as the bare letter, and the save dialog refuses it like a typed é.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/platform/platform.h"
#include "glyphmill/sdl/sdl.h"

namespace {

// One key pressed, as SDL reports it: the key, then the text it typed, if
// any (a dead key types none; the key that ends a compose sequence types
// the composed character).
void PushKey(SDL_Scancode scancode, SDL_Keycode key, const char* text = nullptr)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    if (text != nullptr) {
        SDL_Event typed = {};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
        ASSERT_EQ(SDL_PushEvent(&typed), 1) << SDL_GetError();
    }
}

// Dead keys and letters of a German or French keyboard as the input method
// hands them over: acute then e gives é, circumflex then a gives â (on a
// Wayland compositor the letter's own key event comes with the text; under
// X11 the input method swallows both key events), acute then q is no
// sequence and types nothing, then x, Enter.
void PushDeadKeySequences()
{
    PushKey(SDL_SCANCODE_EQUALS, SDLK_EQUALS);  // dead acute
    PushKey(SDL_SCANCODE_E, SDLK_e, "\xC3\xA9");
    PushKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE);  // dead circumflex
    PushKey(SDL_SCANCODE_A, SDLK_a, "\xC3\xA2");
    PushKey(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    PushKey(SDL_SCANCODE_Q, SDLK_q);
    PushKey(SDL_SCANCODE_X, SDLK_x, "x");
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
}

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        FreshSystem();
        MakeTempDirectory();
        NewFont();
    }
    void TearDown() override
    {
        SDL_Quit();
    }
};

TEST_F(SdlEvents, AComposedCharacterArrivesAsItselfNeverAsTheBareLetter)
{
    PushDeadKeySequences();
    SdlTakeQueuedEvents();
    std::vector<int> keys;
    // Every key in the buffer, until a read finds it empty.
    EXPECT_FALSE(RunUntilScriptEnds([&] {
        for (;;) keys.push_back(KeyboardReadKey());
    }));
    // é and â in code page 437, then x and Enter.
    EXPECT_EQ(keys, (std::vector<int>{0x82, 0x83, 'x', 13}));
}

TEST_F(SdlEvents, TheSaveDialogRefusesADeadKeySequence)
{
    std::string proposal = FontFileName.substr(0, FontFileName.find('.'));
    PushDeadKeySequences();
    SdlTakeQueuedEvents();
    EXPECT_TRUE(RunUntilScriptEnds(SaveFontDialog));
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        saved.push_back(entry.path().filename().string());
    EXPECT_EQ(saved, std::vector<std::string>{"NOUVEAUX.fnt"}) << "saved under " << proposal << "X";
}

}  // namespace
