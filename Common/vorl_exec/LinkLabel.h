// The "here" link of the diagnostics page: blue and underlined; hovering
// shows the log file's path, a click opens the scripts folder.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
  void SetTargets(const QString& folder, const QString& logFile);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString folder_;
  QString logFile_;
};
