#pragma once

#include <QStringList>

// The controls of the main window whose values the settings file keeps, in file order.
QStringList MainWindowPropertiesList();
