#pragma once
// The fonts shipped with the program: every TrueType file in the folder "fonts" beside the
// executable, added to the application's font database, so that text is laid out alike on any
// machine that runs the installed program, whatever fonts the system has (the offscreen platform
// on Windows sees no system font at all). Without that folder nothing changes: the system's fonts
// are used.
#include <QString>

namespace ofx::fonts {

// Adds the shipped fonts once; later calls do nothing. Needs a QGuiApplication.
void loadBundledFonts();

// The folder it loads them from: <folder of the executable>/fonts.
QString bundledFontsFolder();

}  // namespace ofx::fonts
