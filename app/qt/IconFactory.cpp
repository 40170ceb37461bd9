/*
 * Turns a resource image into a QIcon. An empty image gives a null icon, and raster bytes are
 * loaded into a single pixmap. SVG bytes are rendered at 16, 24, 32, 48 and 64 pixels, so the icon
 * holds a pixmap drawn at each of those sizes.
 */
#include "app/qt/IconFactory.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "platform/ResourceModule.h"

namespace brisk {

QIcon IconFor(const ResourceModule& resources, int id) {
  const ResourceModule::ImageData image = resources.Image(id);
  if (image.bytes.empty()) {
    return {};
  }
  const QByteArray bytes(image.bytes.data(), static_cast<qsizetype>(image.bytes.size()));
  if (image.mimeType != "image/svg+xml") {
    QPixmap pixmap;
    pixmap.loadFromData(bytes);
    return QIcon(pixmap);
  }
  QSvgRenderer renderer(bytes);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    // A transparent fill, so the SVG's empty areas stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace brisk
