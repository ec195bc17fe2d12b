// glyphmill/link/hp48_object.h - where an HP48 object file ends, for a
// receiver whose protocol pads the last block (XModem).
//
// A binary object file is "HPHP48-" and a revision letter, then the object's
// nibbles packed two to a byte, the low half first. An object starts with its
// 5-nibble prolog (stored least significant nibble first), which tells how
// its length is known: a fixed length, a 5-nibble size field after the
// prolog, a name's length, or the elements of a list, program, algebraic or
// unit up to the 5-nibble end marker 0312Bh (an element that is no known
// prolog is a 5-nibble pointer into ROM). The object's own size is what
// counts: zeros at the end of a GROB are pixels, never padding.
#pragma once
#ifndef GLYPHMILL_LINKS_LINK
#error "glyphmill/link: only code that links the link module sees its headers"
#endif
#include <cstddef>
#include <cstdint>

enum class Hp48ObjectEnd {
    Found,      // size is the file's length up to the object's last byte
    Text,       // not a binary object file: size leaves out the pad bytes at the end
    Truncated,  // the object runs past the data
    Unknown,    // an object whose length this cannot tell (a directory, say)
};

// The length of the object file at the start of data.
Hp48ObjectEnd LinkObjectFileSize(const uint8_t* data, size_t size, size_t& fileSize);
