#include "ProgramIcon.h"

#include <QApplication>
#include <QStyle>

QIcon ProgramIcon() { return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon); }
