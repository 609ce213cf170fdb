/*
 * A label that acts as a link: it keeps the two paths given by SetTargets, and its mouse handlers
 * use them before passing each event on to QLabel.
 */
#include "LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QToolTip>
#include <QUrl>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont font = this->font();
  font.setWeight(QFont::Normal);
  font.setUnderline(true);
  setFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(palette);
  setCursor(Qt::PointingHandCursor);
  // Without tracking, Qt sends move events only while a button is held, and hovering would show no
  // tip.
  setMouseTracking(true);
}

void LinkLabel::SetTargets(const QString& folder, const QString& logFile) {
  folder_ = folder;
  logFile_ = logFile;
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
  QToolTip::showText(event->globalPosition().toPoint(), logFile_, this);
  QLabel::mouseMoveEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  QToolTip::hideText();
  QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the label, so dragging off it before letting go cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
  QLabel::mouseReleaseEvent(event);
}
