// glyphmill/web/web.h - the web page's backend: the framebuffer drawn into the
// page's canvas, the browser's mouse and keyboard fed to the services, saved
// files offered as downloads.
#pragma once
#ifndef GLYPHMILL_LINKS_WEB
#error "glyphmill/web: only code that links the web module sees its headers"
#endif
#include "glyphmill/host/backend.h"

extern const Backend WebBackend;
