// host/sdl/sdl_window.cpp - the SDL backend's window and its picture. The
// window is drawn in software into SDL's window surface, and only what changed
// is converted and sent: a pointer step costs a few hundred pixels, and no
// OpenGL library is ever loaded.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "glyphmill/host/graphics.h"
#include "glyphmill/sdl/sdl.h"
#include "sdl_data.h"
#include "sdl_internal.h"

namespace {

constexpr char WindowTitle[] = "HP48 Glyphmill";
// The start-up window may take this share of the usable desktop.
constexpr double StartUpDesktopShare = 0.9;
constexpr int FallbackRefreshRate = 60;

// Largest integer factor at which the 800x600 window fits in the share of the

// usable desktop; 1 at the least.

int StartUpScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int byWidth = static_cast<int>(usable.w * StartUpDesktopShare) / GraphWidth;
    int byHeight = static_cast<int>(usable.h * StartUpDesktopShare) / GraphHeight;
    return std::max(1, std::min(byWidth, byHeight));
}

ScreenPlacement PlacementIn(int outputW, int outputH)
{
    double fit =
        std::min(static_cast<double>(outputW) / GraphWidth, static_cast<double>(outputH) / GraphHeight);
    ScreenPlacement place = {};
    if (fit >= 1.0) {
        place.factor = static_cast<int>(fit);
        place.scale = place.factor;
        place.width = GraphWidth * place.factor;
        place.height = GraphHeight * place.factor;
    } else {
        place.scale = fit > 0.0 ? fit : 1.0;
        place.width = std::max(1, static_cast<int>(std::lround(GraphWidth * place.scale)));
        place.height = std::max(1, static_cast<int>(std::lround(GraphHeight * place.scale)));
    }
    place.left = (outputW - place.width) / 2;
    place.top = (outputH - place.height) / 2;
    return place;
}

// The size of the picture in output pixels: the surface's, or before there is

// one for the window's size, the window's in pixels.

void OutputSize(int& outputW, int& outputH)
{
    if (sdl.surface) {
        outputW = sdl.surface->w;
        outputH = sdl.surface->h;
        return;
    }
    outputW = GraphWidth;
    outputH = GraphHeight;
    SDL_GetWindowSizeInPixels(sdl.window, &outputW, &outputH);
}

// The window's surface, fetched again after the window changed size, with the

// palette and the placement for it; null when SDL has none to give.

SDL_Surface* WindowSurface()
{
    if (sdl.surface) return sdl.surface;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
    if (!surface) return nullptr;
    for (int i = 0; i < 16; i++) {
        sdl.surfacePalette[i] =
            SDL_MapRGB(surface->format, GraphPaletteRgb[i][0], GraphPaletteRgb[i][1], GraphPaletteRgb[i][2]);
    }
    sdl.place = PlacementIn(surface->w, surface->h);
    sdl.surface = surface;
    // A new surface holds nothing yet: the bars, then the whole screen.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    sdl.pending = {0, 0, GraphWidth - 1, GraphHeight - 1};
    sdl.resend = true;
    return surface;
}

// Stores one pixel of 1 to 4 bytes in the surface's own byte order.

void StorePixel(uint8_t* out, Uint32 value, int bytes)
{
    switch (bytes) {
    case 1: *out = static_cast<uint8_t>(value); break;
    case 2: {
        Uint16 v = static_cast<Uint16>(value);
        std::memcpy(out, &v, 2);
        break;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            out[0] = static_cast<uint8_t>(value);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value >> 16);
        } else {
            out[0] = static_cast<uint8_t>(value >> 16);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value);
        }
        break;
    default: std::memcpy(out, &value, 4); break;
    }
}

// Converts framebuffer rectangle r into the surface at the whole factor: each

// pixel becomes a factor x factor square of its colour. Returns the surface

// rectangle that it wrote.

SDL_Rect ConvertScaled(SDL_Surface* surface, const GraphRect& r)
{
    const uint8_t* framebuffer = GraphFramebuffer();
    const ScreenPlacement& place = sdl.place;
    int factor = place.factor;
    int bytes = surface->format->BytesPerPixel;
    int columns = r.right - r.left + 1;
    size_t runBytes = static_cast<size_t>(columns) * factor * bytes;
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = r.top; y <= r.bottom; y++) {
        const uint8_t* source = framebuffer + y * GraphWidth + r.left;
        uint8_t* row =
            pixels + (place.top + y * factor) * surface->pitch + (place.left + r.left * factor) * bytes;
        if (bytes == 4) {
            Uint32* out = reinterpret_cast<Uint32*>(row);
            if (factor == 1) {
                for (int x = 0; x < columns; x++) out[x] = sdl.surfacePalette[source[x] & 15];
            } else {
                for (int x = 0; x < columns; x++) {
                    Uint32 value = sdl.surfacePalette[source[x] & 15];
                    for (int k = 0; k < factor; k++) *out++ = value;
                }
            }
        } else {
            uint8_t* out = row;
            for (int x = 0; x < columns; x++) {
                Uint32 value = sdl.surfacePalette[source[x] & 15];
                for (int k = 0; k < factor; k++, out += bytes) StorePixel(out, value, bytes);
            }
        }
        for (int k = 1; k < factor; k++) std::memcpy(row + k * surface->pitch, row, runBytes);
    }
    return {place.left + r.left * factor, place.top + r.top * factor, columns * factor,
            (r.bottom - r.top + 1) * factor};
}

// Converts the whole screen, shrunk to the placement, nearest pixel.

SDL_Rect ConvertShrunk(SDL_Surface* surface)
{
    const uint8_t* framebuffer = GraphFramebuffer();
    const ScreenPlacement& place = sdl.place;
    int bytes = surface->format->BytesPerPixel;
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < place.height; y++) {
        const uint8_t* source =
            framebuffer + std::min(GraphHeight - 1, y * GraphHeight / place.height) * GraphWidth;
        uint8_t* out = pixels + (place.top + y) * surface->pitch + place.left * bytes;
        for (int x = 0; x < place.width; x++, out += bytes) {
            int sourceX = std::min(GraphWidth - 1, x * GraphWidth / place.width);
            StorePixel(out, sdl.surfacePalette[source[sourceX] & 15], bytes);
        }
    }
    return {place.left, place.top, place.width, place.height};
}

// The icon as the installed ones show it, drawn by the build.
SDL_Surface* IconSurface()
{
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, SdlIconSize, SdlIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return nullptr;
    for (int y = 0; y < SdlIconSize; y++) {
        std::memcpy(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch, SdlIconPixels + y * SdlIconSize,
                    SdlIconSize * sizeof(uint32_t));
    }
    return icon;
}

bool FrameDue()
{
    return SDL_GetTicks64() - sdl.lastPresentTicks >= sdl.frameMilliseconds;
}

}  // namespace

Uint32 SdlFrameMilliseconds()
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(sdl.window);
    int rate = FallbackRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return static_cast<Uint32>(std::max(1, 1000 / rate));
}

ScreenPlacement SdlPlacement()
{
    if (sdl.surface) return sdl.place;
    int outputW, outputH;
    OutputSize(outputW, outputH);
    return PlacementIn(outputW, outputH);
}

void SdlPixelDensity(double& densityX, double& densityY)
{
    int windowW = 0, windowH = 0, outputW, outputH;
    SDL_GetWindowSize(sdl.window, &windowW, &windowH);
    OutputSize(outputW, outputH);
    densityX = windowW > 0 ? static_cast<double>(outputW) / windowW : 1.0;
    densityY = windowH > 0 ? static_cast<double>(outputH) / windowH : 1.0;
}

bool SdlNeedsPresent()
{
    return !sdl.surface || sdl.resend || !GraphRectEmpty(sdl.pending);
}

void SdlPresent()
{
    SDL_Surface* surface = WindowSurface();
    if (!surface) return;
    SDL_Rect sent = {0, 0, 0, 0};
    if (!GraphRectEmpty(sdl.pending)) {
        bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
        sent = sdl.place.factor > 0 ? ConvertScaled(surface, sdl.pending) : ConvertShrunk(surface);
        if (locked) SDL_UnlockSurface(surface);
        sdl.pending = GraphNoRect;
    }
    bool first = !sdl.shown;
    if (first) {
        SDL_ShowWindow(sdl.window);
        sdl.shown = true;
    }
    int result =
        sdl.resend ? SDL_UpdateWindowSurface(sdl.window) : SDL_UpdateWindowSurfaceRects(sdl.window, &sent, 1);
    sdl.resend = false;
    // What the first frame does not need comes after it: hiding the host's
    // pointer looks through the cursor themes on disk.
    if (first) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
    }
    // A surface that SDL no longer takes (the window changed size meanwhile)
    // is fetched again and drawn whole at the next present.
    if (result != 0) sdl.surface = nullptr;
    sdl.lastPresentTicks = SDL_GetTicks64();
}

void SdlPresentIfDue()
{
    if (sdl.shown && SdlNeedsPresent() && FrameDue()) SdlPresent();
}

void SdlAddChanged()
{
    GraphRectAdd(sdl.pending, GraphTakeChangedRect());
}

// A title of ASCII alone goes as it is, in the "C" locale, where Xlib gives
// the window's WM_NAME its plain STRING type, which every tool reads (a
// UTF-8 locale would give it the locale's own type, which some do not).
void SdlShowTitle()
{
    if (!sdl.window) return;
    bool ascii = std::all_of(sdl.title.begin(), sdl.title.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        SDL_SetWindowTitle(sdl.window, sdl.title.c_str());
        return;
    }
    SdlUtf8Text utf8 = SdlBeginUtf8Text();
    SDL_SetWindowTitle(sdl.window, sdl.title.c_str());
    SdlEndUtf8Text(utf8);
}

// The window is hidden, not destroyed (the backend's exit says why); it goes
// with the process, and opening it again shows it again.
void SdlCloseWindow()
{
    if (sdl.window && sdl.shown) SDL_HideWindow(sdl.window);
    sdl.surface = nullptr;
    sdl.shown = false;
    sdl.windowOpen = false;
}

bool SdlOpenWindow()
{
    if (sdl.windowOpen) return true;
    if (!SdlBackend.displayAvailable()) return false;
    if (!sdl.window) {
        int scale = StartUpScale();
        // Hidden until its first frame is drawn, so no empty window shows first.
        sdl.window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      GraphWidth * scale, GraphHeight * scale,
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdl.window) return false;
        if (!sdl.title.empty()) SdlShowTitle();
        // Smaller than the screen, the picture would have to drop rows and
        // columns of pixels: a window manager keeps it from getting smaller.
        SDL_SetWindowMinimumSize(sdl.window, GraphWidth, GraphHeight);
        // For the window managers that do not match the window to its desktop
        // entry's icon.
        if (SDL_Surface* icon = IconSurface()) {
            SDL_SetWindowIcon(sdl.window, icon);
            SDL_FreeSurface(icon);
        }
    }
    sdl.surface = nullptr;
    sdl.shown = false;
    sdl.pending = GraphNoRect;
    sdl.resend = false;
    if (!WindowSurface()) {
        SDL_DestroyWindow(sdl.window);
        sdl.window = nullptr;
        return false;
    }
    sdl.frameMilliseconds = SdlFrameMilliseconds();
    sdl.lastPresentTicks = 0;
    sdl.windowOpen = true;
    return true;
}
