// app/main.cpp - the program entry: no arguments are read.
#include "app/app.h"

int main()
{
    GlyphmillMain();
}
