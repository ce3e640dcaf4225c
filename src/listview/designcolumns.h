#pragma once

#include "listview/listcolumn.h"

#include <QString>

// How each list of the main window is set up before any saved layout applies.
struct ListViewDesign
{
    ListColumns columns;
    QString descColumns; // the columns that sort descending by default
    QString keyField;    // the key passed to the load
};

// The design of "TasksDbListView1" and "DBListView2" to "DBListView5"; empty for another name.
ListViewDesign ListViewDesignFor(const QString& listName);
