/*
 * Turns list-view items into the settings file's text and back. EncodeListViewItems writes one
 * line per item, with the check state, the caption and the sub-items between fixed markers.
 * DecodeListViewItems reads each line in either that form or the older '#'-separated one. Line
 * breaks inside texts become blanks, so an item always stays on one line.
 */
#include "listviewitems.h"

#include "settings/settingsescape.h"

namespace {
const QString kChecked = QStringLiteral("<checked>");
const QString kCaption = QStringLiteral("<caption>");
const QString kSubItem = QStringLiteral("<FF>");

// One item is one line: a line break inside a text would split it into a second item.
QString oneLine(QString text)
{
    // CR LF is replaced first, so a pair becomes one blank, not two.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}
} // namespace

QString EncodeListViewItems(const QList<ListViewItemData>& items)
{
    QStringList lines;
    for (const ListViewItemData& item : items) {
        QString line = kChecked + (item.checked ? u'1' : u'0') + kCaption + oneLine(item.caption);
        for (const QString& sub : item.subItems) {
            line += kSubItem + oneLine(sub);
        }
        lines.append(line);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QList<ListViewItemData> DecodeListViewItems(const QString& text)
{
    QList<ListViewItemData> items;
    for (const QString& line : SplitTextLines(text)) {
        if (line.isEmpty()) {
            continue;
        }
        // The text before the first '<FF>' holds the check state and the caption; each later part
        // is a sub-item.
        const QStringList parts = line.split(kSubItem);
        const QString& first = parts.at(0);
        ListViewItemData item;
        const qsizetype captionAt = first.indexOf(kCaption);
        if (captionAt >= 0) {
            item.caption = first.mid(captionAt + kCaption.size());
            // Only the older form keeps 'selected'; here it stays false.
            item.checked = first.contains(kChecked + u'1');
        } else {
            // For 'Milk#1#0' the caption is 'Milk', checked and not selected; missing fields read
            // as empty, so 'Milk' alone is unchecked.
            const QStringList fields = first.split(u'#');
            item.caption = fields.value(0);
            item.checked = fields.value(1) == u"1";
            item.selected = fields.value(2) == u"1";
        }
        item.subItems = parts.mid(1);
        items.append(item);
    }
    return items;
}
