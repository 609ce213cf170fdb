#pragma once

#include <QIcon>

// The wizard's icon: a disk, for the database it builds.
QIcon ProgramIcon();
