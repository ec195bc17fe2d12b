// tests/files/one_more_call.h - the list of file calls with one call more, as
// a DOS layer that starts to change a file's owner by its path would have
// it: every file of files_new_call_test is compiled with it.
#pragma once
#include <sys/types.h>

#define GLYPHMILL_MORE_FILE_CALLS(X) X(int, chown, (const char*, uid_t, gid_t))
