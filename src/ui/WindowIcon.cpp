/*
 * Wraps the compiled-in pixels in an image without copying them, then converts that to a pixmap
 * for the icon.
 */
#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include "IconPixels.h"

QIcon WindowIcon() {
  const QImage image(reinterpret_cast<const uchar*>(kIconPixels), kIconWidth, kIconHeight,
                     kIconWidth * static_cast<int>(sizeof kIconPixels[0]),
                     QImage::Format_ARGB32_Premultiplied);
  return QIcon(QPixmap::fromImage(image));
}
