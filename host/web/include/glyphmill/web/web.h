// glyphmill/web/web.h - the web page's backend: the framebuffer drawn into the
// page's canvas, the page's pointer, touch and keyboard fed to the services,
// drive C: kept in step with the browser's storage, saved files handed to the
// page.
#pragma once
#ifndef GLYPHMILL_LINKS_WEB
#error "glyphmill/web: only code that links the web module sees its headers"
#endif
#include "glyphmill/host/backend.h"

extern const Backend WebBackend;
