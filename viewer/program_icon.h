#pragma once

#include <QIcon>

// The viewer's icon, drawn rather than stored.
QIcon ProgramIcon();
