/*
 * Loads three font files into Qt on the first call only; later calls return that same result.
 */
#include "ui/WindowsFonts.h"

#include <QFontDatabase>
#include <QString>

bool LoadWindowsFontStandIns() {
  static const bool loaded = [] {
    const QString directory = QStringLiteral("/usr/share/wine/fonts/");
    bool all = true;
    // A failed load gives -1, and &= still tries the remaining files.
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"})
      all &= QFontDatabase::addApplicationFont(directory + QLatin1String(file)) >= 0;
    return all;
  }();
  return loaded;
}
