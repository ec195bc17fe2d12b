# The screen's two text faces, read from Debian's packages at build time and
# compiled in (filled in with the graphics layer).
set(GLYPHMILL_SCREEN_FONT_SOURCES "")
