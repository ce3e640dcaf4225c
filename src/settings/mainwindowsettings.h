#pragma once

#include <QStringList>

// The controls of the main window whose values the settings file keeps, in file order.
QStringList MainWindowPropertiesList();
// The user's choices the settings file keeps after those sections: options and values no control of the
// list above shows.
QStringList MainWindowStoredChoices();
