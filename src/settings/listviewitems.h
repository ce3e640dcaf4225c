#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The items of a list view as stored in the settings file: one line per item,
// "<checked>" + "1"/"0" + "<caption>" + caption, then "<FF>" + text for every sub-item.
// An older form, "caption#checked#selected", is still read.
struct ListViewItemData
{
    QString caption;
    bool checked = false;
    bool selected = false;
    QStringList subItems;

    bool operator==(const ListViewItemData&) const = default;
};

// The lines joined with CR LF (not escaped yet).
QString EncodeListViewItems(const QList<ListViewItemData>& items);
QList<ListViewItemData> DecodeListViewItems(const QString& text);
