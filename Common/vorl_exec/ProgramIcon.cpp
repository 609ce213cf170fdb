/*
 * Paints the program's icon in code, once each at 16, 32 and 48 pixels; the shapes are set as
 * fractions of the side, so no size is a scaled copy of another.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// A database drum, drawn rather than shipped as a file.
static QPixmap DrawDrum(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal left = size * 0.15, width = size * 0.7, lid = size * 0.22;
  const qreal top = size * 0.08, bottom = size * 0.92 - lid;
  const QColor body(40, 90, 170), edge(20, 50, 110), face(110, 160, 230);
  painter.setPen(QPen(edge, size / 32.0));
  painter.setBrush(body);
  QPainterPath drum;
  drum.moveTo(left, top + lid / 2);
  drum.lineTo(left, bottom + lid / 2);
  drum.arcTo(left, bottom, width, lid, 180, 180);
  drum.lineTo(left + width, top + lid / 2);
  drum.closeSubpath();
  painter.drawPath(drum);
  for (int band = 1; band <= 2; ++band) {
    const qreal y = top + (bottom - top) * band / 3;
    // drawArc counts in sixteenths of a degree, arcTo above in whole degrees; both start at the
    // left end and run through the bottom to the right.
    painter.drawArc(QRectF(left, y, width, lid), 180 * 16, 180 * 16);
  }
  painter.setBrush(face);
  painter.drawEllipse(QRectF(left, top, width, lid));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawDrum(size));
  return icon;
}
