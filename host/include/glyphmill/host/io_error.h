// glyphmill/host/io_error.h - the run-time I/O error numbers: what a file
// service reports beyond DOS's own errors, and what a whole-block read or
// write reports when it comes back short.
#pragma once
#ifndef GLYPHMILL_LINKS_HOST
#error "glyphmill/host: only code that links the host module sees its headers"
#endif

enum IoError : int {
    IoErrorShortRead = 100,   // a block read that found the file ending inside the block
    IoErrorShortWrite = 101,  // a block write that found no room for the whole block: a full disk
    // A device error: 150 plus the device's error code.
    IoErrorWriteProtected = 150,  // a read-only file system
    IoErrorNotReady = 152,        // an I/O error of the device
};
