// Places controls by dialog units, as the wizard's layout is given: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;
  void Place(QWidget* widget, int x, int y, int width, int height) const;

 private:
  int baseWidth_;
  int baseHeight_;
};
