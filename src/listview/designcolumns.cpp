/*
 * Holds the built-in column designs for the main window's five lists. Each design gives, per list
 * name, the column captions, widths and alignment, the columns that sort descending, and the key
 * field for loading. Numeric count columns are built right-aligned with the numeric marker; all
 * others are left-aligned with no marker or image.
 */
#include "designcolumns.h"

namespace {

// Left-aligned, with no marker and no image.
ListColumn left(const char* caption, int width)
{
    return ListColumn{QString::fromLatin1(caption), width, false, 0, ListColumn::NoImage};
}

// Right-aligned with NumericMarker, the same look ParseColumnsLines gives a right-aligned first
// column.
ListColumn right(const char* caption, int width)
{
    return ListColumn{QString::fromLatin1(caption), width, true, ListColumn::NumericMarker, ListColumn::NoImage};
}

} // namespace

ListViewDesign ListViewDesignFor(const QString& listName)
{
    // The task list is keyed by its own "id" column; the other four lists use AutoRowId.
    if (listName == u"TasksDbListView1") {
        return {{left("id", 30), left("category", 170), left("description", 420), left("input_date", 120),
                 left("completion_date", 120), left("deletion_date", 120), left("priority", 30)},
                QStringLiteral("input_date, completion_date, deletion_date, priority"),
                QStringLiteral("id")};
    }
    if (listName == u"DBListView2") {
        return {{left("date_from", 120), left("date_to", 120), right("completed_count", 100)},
                QStringLiteral("date_from, date_to, completed_count"),
                QStringLiteral("AutoRowId")};
    }
    if (listName == u"DBListView3") {
        return {{left("c_date_from", 120), left("c_date_to", 120), right("completed_count", 64), left("date_from", 120),
                 left("date_to", 120)},
                QStringLiteral("c_date_from, c_date_to, completed_count, date_from, date_to"),
                QStringLiteral("AutoRowId")};
    }
    if (listName == u"DBListView4") {
        // Only count1 sorts descending, so the biggest categories come first.
        return {{left("category", 200), right("count1", 64)}, QStringLiteral("count1"), QStringLiteral("AutoRowId")};
    }
    if (listName == u"DBListView5") {
        // An empty descColumns means that no column of this list sorts descending by default.
        return {{left("project_name", 150), left("first_entry", 120), right("total_entries", 75),
                 right("completed_entries", 75), right("open_entries", 75), left("new_tasks_per_day", 75),
                 left("completed_tasks_per_day", 75), left("average_open_days_for_open", 75),
                 left("average_open_to_close_days", 75)},
                QString(),
                QStringLiteral("AutoRowId")};
    }
    // An unknown name gives no columns and empty sort and key strings.
    return {};
}
