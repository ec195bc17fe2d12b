// glyphmill/web/web.h - the web page's backend: the framebuffer drawn into the
// page's canvas, the page's pointer, touch and keyboard fed to the services,
// saved files handed to the page; and drive C: as a drive of its own, kept in
// step with the browser's storage, behind the table of file calls.
#pragma once
#ifndef GLYPHMILL_LINKS_WEB
#error "glyphmill/web: only code that links the web module sees its headers"
#endif
#include "glyphmill/files/files.h"
#include "glyphmill/host/backend.h"

extern const Backend WebBackend;
// The page's file system, brought up to date from the browser's storage once
// in each DOS operation that reads a directory.
extern const FileCalls WebFiles;
