#pragma once

#include <QIcon>

// The program's icon, drawn in code: a check mark on a blue square.
QIcon AppIcon();
