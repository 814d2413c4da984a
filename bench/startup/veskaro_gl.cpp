// The program's start-up as it would be without Qt::AA_ForceRasterWidgets, to measure what keeping
// the OpenGL stack out saves.
#include "startup.h"

int main(int argc, char* argv[]) { return startup::run(argc, argv, startup::Widgets::default_surface); }
