// host/sdl/sdl_wayland.cpp - whether SDL's Wayland start can work, asked
// before SDL starts: a compositor that offers no seat (no keyboard, no mouse,
// as a headless compositor) makes SDL 2.26 crash inside its start, and has no
// mouse for the editor in any case.
#include <wayland-client.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdl_internal.h"

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// True when SDL would start on Wayland: the driver named first in
// SDL_VIDEODRIVER is "wayland", or none is named and there is no X display
// (SDL tries X11 first).
bool WaylandWouldStart()
{
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named != nullptr && named[0] != '\0') {
        std::string first = named;
        first = first.substr(0, first.find(','));
        return first == "wayland";
    }
    return !Set("DISPLAY");
}

// The registry's announcements, taken in during one round trip and not
// kept: only whether a seat is among the globals.
void AnnounceGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

void AnnounceRemoval(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener RegistryListener = {AnnounceGlobal, AnnounceRemoval};

void DropMessage(const char*, va_list) {}

}  // namespace

void SdlSilenceWayland()
{
    wl_log_set_handler_client(DropMessage);
}

SdlWaylandStart SdlPlanWaylandStart()
{
    if (!WaylandWouldStart()) return SdlWaylandStart::NotTried;
    // No compositor to reach: SDL's own start fails cleanly.
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return SdlWaylandStart::NoCompositor;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry != nullptr) {
        wl_registry_add_listener(registry, &RegistryListener, &seat);
        wl_display_roundtrip(display);
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    if (seat) return SdlWaylandStart::Works;
    return Set("DISPLAY") ? SdlWaylandStart::UseX11 : SdlWaylandStart::NoInput;
}
