// glyphmill/test_files/confined_files.h - the host's files confined to one
// directory, for the fuzzers: a table of file calls that answers only for
// paths inside it, and refuses every call of the list that it was not
// written to confine.
#pragma once
#include <string>

#include "glyphmill/files/files.h"

// From now on the table answers for the host directory root alone (an
// absolute path, resolved, without a trailing slash), and what it found so
// far is forgotten.
void ConfinedFilesStart(const std::string& root);

// The table. Its calls check every path (a relative one, one that climbs
// with "..", one outside the root, a name that is more than one component
// inside a directory it opened, a link that leads out) and every descriptor
// (only those it handed out), refuse what fails the check, and keep it as a
// finding. They grant what the owner's permission bits grant, even to root,
// for whom the host refuses nothing. Any call of the list that is not
// confined here is refused (EPERM) and is a finding: a call added to the
// list stays refused until this table confines it.
const FileCalls& ConfinedFiles();

// The first finding since the start, or "".
const std::string& ConfinedFilesFinding();
