/*
 * Measures a font once and then converts dialog units to pixels with integer arithmetic.
 */
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Averages the 52 letters, rounded: a width of 338 gives 13, then 14 / 2 = 7.
  baseWidth_ = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
  baseHeight_ = metrics.height();
}

// Multiplying first keeps precision: 50 units at base width 7 give 350 / 4 = 87.
int DialogUnits::X(int units) const { return units * baseWidth_ / 4; }
int DialogUnits::Y(int units) const { return units * baseHeight_ / 8; }
QRect DialogUnits::Rect(int x, int y, int width, int height) const { return {X(x), Y(y), X(width), Y(height)}; }
QSize DialogUnits::Size(int width, int height) const { return {X(width), Y(height)}; }
void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const {
  widget->setGeometry(Rect(x, y, width, height));
}
