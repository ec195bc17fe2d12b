// app/main.cpp - the program entry: the command line goes to the program.
#include "app/app.h"

int main(int argc, char** argv)
{
    GlyphmillCommandLine(argc, argv);
}
