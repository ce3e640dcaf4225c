#pragma once

// What the statistics page's files share: statisticspage.cpp (the periods, the computation and the look),
// statisticspage_controls.cpp (making and laying out the controls) and statisticspage_save.cpp (the
// reports' context menu, saving a chart or a table). Not for use outside them.

#include <QString>

// The title of a report page, translated.
QString pageTitle(int page);
