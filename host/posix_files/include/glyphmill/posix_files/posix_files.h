// glyphmill/posix_files/posix_files.h - the host's own file system: the table
// of file calls that the desktop program and the converter install.
#pragma once
#ifndef GLYPHMILL_LINKS_POSIX_FILES
#error "glyphmill/posix_files: only code that links the posix_files module sees its headers"
#endif
#include "glyphmill/files/files.h"

extern const FileCalls PosixFiles;
