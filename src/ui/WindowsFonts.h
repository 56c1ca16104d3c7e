#pragma once

// The window is laid out for Tahoma and MS Sans Serif. Where Debian's fonts-wine is installed,
// its free stand-ins for them (made to keep Windows layouts) are loaded for this program, so
// that every caption has its designed width; elsewhere fontconfig's substitutes are used.
// Returns whether the stand-ins are there.
bool LoadWindowsFontStandIns();
