/*
 * Implements PropertyAccess for the controls of one window. A component name is looked up as a
 * descendant object by object name, and a PropertyKind then selects how its value becomes settings
 * text and back. Most kinds try known widget classes with qobject_cast and some fall back to a
 * same-named meta property. Anything else is reported as UnsupportedClass, or as
 * UnsupportedListViewClass for item views. Reading and writing mirror each other: multi-line text
 * is stored with CR LF and handed to the text edits with LF, while indexes, flags, dates, numbers
 * and column widths go through the shared value codecs.
 */
#include "settings/ui/widgetpropertyaccess.h"

#include "common/clock.h"
#include "settings/listviewitems.h"
#include "settings/settingsescape.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <limits>

namespace {
using Status = PropertyAccess::Status;

const QString kCrLf = QStringLiteral("\r\n");

// Splits with SplitTextLines and rejoins with CR LF, the line ending used in the settings file;
// toLf below rejoins with LF for the text edits.
QString toCrLf(const QString& text)
{
    return SplitTextLines(text).join(kCrLf);
}

QString toLf(const QString& text)
{
    return SplitTextLines(text).join(u'\n');
}

QMetaProperty metaProperty(const QObject* object, const char* name)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    // A missing property yields an invalid QMetaProperty whose isReadable and isWritable are
    // false, so callers fall through to UnsupportedClass.
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

// QTreeWidget derives from QTreeView, so it is covered too. Any other class gets null, which
// callers report as UnsupportedListViewClass.
QHeaderView* columnHeader(QObject* object)
{
    if (auto* tree = qobject_cast<QTreeView*>(object)) {
        return tree->header();
    }
    if (auto* table = qobject_cast<QTableView*>(object)) {
        return table->horizontalHeader();
    }
    return nullptr;
}

// Clamps to the int range instead of wrapping on the cast, e.g. 3000000000 becomes 2147483647.
int toInt(qint64 value)
{
    const qint64 low = std::numeric_limits<int>::min();
    const qint64 high = std::numeric_limits<int>::max();
    return static_cast<int>(qBound(low, value, high));
}

// ---- reading --------------------------------------------------------------------------------------------------

Status readText(QObject* object, QString& text)
{
    // Order matters here: the specific classes come first. Any other object with a readable
    // QString "text" property, such as a label or a button, is read through that property.
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        text = edit->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
        text = toCrLf(plain->toPlainText());
    } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
        text = toCrLf(rich->toPlainText());
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        text = combo->currentText();
    } else if (const QMetaProperty p = metaProperty(object, "text");
               p.isReadable() && p.typeId() == QMetaType::QString) {
        text = p.read(object).toString();
    } else {
        return Status::UnsupportedClass;
    }
    return Status::Ok;
}

Status readItems(QObject* object, QString& text)
{
    QStringList items;
    // Combo and list items are joined with CR LF. A QTreeWidget stores only its top-level items,
    // each with column 0's caption and check state and the other columns as sub-items, through
    // EncodeListViewItems.
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        for (int i = 0; i < combo->count(); ++i) {
            items.append(combo->itemText(i));
        }
    } else if (auto* list = qobject_cast<QListWidget*>(object)) {
        for (int i = 0; i < list->count(); ++i) {
            items.append(list->item(i)->text());
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        QList<ListViewItemData> data;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            ListViewItemData d;
            d.caption = item->text(0);
            d.checked = item->checkState(0) == Qt::Checked;
            for (int c = 1; c < item->columnCount(); ++c) {
                d.subItems.append(item->text(c));
            }
            data.append(d);
        }
        text = EncodeListViewItems(data);
        return Status::Ok;
    } else {
        // Other item views are told apart from unrelated classes, so the report names the
        // list-view case.
        return qobject_cast<QAbstractItemView*>(object) ? Status::UnsupportedListViewClass : Status::UnsupportedClass;
    }
    text = items.join(kCrLf);
    return Status::Ok;
}

Status readValueOf(QObject* object, PropertyKind kind, QString& text)
{
    auto* widget = qobject_cast<QWidget*>(object);
    switch (kind) {
    case PropertyKind::Text:
        return readText(object, text);
    case PropertyKind::Lines:
        // Lines accepts only the multi-line edits; a QLineEdit listed as Lines is unsupported.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
            text = toCrLf(plain->toPlainText());
        } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
            text = toCrLf(rich->toPlainText());
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    case PropertyKind::Items:
        return readItems(object, text);
    case PropertyKind::ItemIndex:
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            // A combo or list with nothing chosen gives -1, which goes to EncodeItemIndex as it
            // is.
            text = EncodeItemIndex(combo->currentIndex());
        } else if (auto* list = qobject_cast<QListWidget*>(object)) {
            text = EncodeItemIndex(list->currentRow());
        } else if (const QMetaProperty p = metaProperty(object, "currentIndex"); p.isReadable()) {
            text = EncodeItemIndex(p.read(object).toInt());
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    case PropertyKind::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            text = EncodeChecked(button->isChecked());
        } else if (const QMetaProperty p = metaProperty(object, "checked"); p.isReadable()) {
            text = EncodeChecked(p.read(object).toBool());
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    case PropertyKind::Date:
        if (auto* edit = qobject_cast<QDateTimeEdit*>(object)) {
            text = EncodeDate(edit->dateTime());
        } else if (auto* calendar = qobject_cast<QCalendarWidget*>(object)) {
            // A calendar holds only a date, which is stored with the time 00:00.
            text = EncodeDate(QDateTime(calendar->selectedDate(), QTime(0, 0)));
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    case PropertyKind::Value:
        // Any readable "value" property works here; an int one, as a spin box or slider has, is
        // read as a double too.
        if (const QMetaProperty p = metaProperty(object, "value"); p.isReadable()) {
            text = EncodeFloatValue(p.read(object).toDouble());
            return Status::Ok;
        }
        return Status::UnsupportedClass;
    case PropertyKind::Width:
    case PropertyKind::Height:
    case PropertyKind::Left:
    case PropertyKind::Top: {
        if (!widget) {
            return Status::UnsupportedClass;
        }
        // x() and y() are relative to the parent widget, so Left and Top of a child control are in
        // parent coordinates.
        const int value = kind == PropertyKind::Width    ? widget->width()
                          : kind == PropertyKind::Height ? widget->height()
                          : kind == PropertyKind::Left   ? widget->x()
                                                         : widget->y();
        text = QString::number(value);
        return Status::Ok;
    }
    case PropertyKind::Columns: {
        QHeaderView* header = columnHeader(object);
        if (!header) {
            return Status::UnsupportedListViewClass;
        }
        QList<int> widths;
        // Widths go in visual order: logicalIndex maps each display position to its section, so a
        // moved column's width is stored at the place where it is shown.
        for (int visual = 0; visual < header->count(); ++visual) {
            widths.append(header->sectionSize(header->logicalIndex(visual)));
        }
        text = EncodeColumns(widths);
        return Status::Ok;
    }
    case PropertyKind::Unknown:
        break;
    }
    return Status::UnsupportedClass;
}

// ---- writing --------------------------------------------------------------------------------------------------

Status writeText(QObject* object, const QString& text)
{
    // QComboBox::setCurrentText sets the edit text of an editable combo; for a non-editable one it
    // selects a matching item, if one exists.
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
        plain->setPlainText(toLf(text));
    } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
        rich->setPlainText(toLf(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        combo->setCurrentText(text);
    } else if (const QMetaProperty p = metaProperty(object, "text");
               p.isWritable() && p.typeId() == QMetaType::QString) {
        p.write(object, text);
    } else {
        return Status::UnsupportedClass;
    }
    return Status::Ok;
}

Status writeItems(QObject* object, const QString& text)
{
    const QStringList lines = SplitTextLines(text);
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // The stored lines replace all items. The tree has its top-level items rebuilt from
        // DecodeListViewItems, each created with the tree as parent.
        combo->clear();
        combo->addItems(lines);
    } else if (auto* list = qobject_cast<QListWidget*>(object)) {
        list->clear();
        list->addItems(lines);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        tree->clear();
        for (const ListViewItemData& d : DecodeListViewItems(text)) {
            auto* item = new QTreeWidgetItem(tree);
            item->setText(0, d.caption);
            item->setCheckState(0, d.checked ? Qt::Checked : Qt::Unchecked);
            for (int c = 0; c < d.subItems.size(); ++c) {
                item->setText(c + 1, d.subItems.at(c));
            }
            item->setSelected(d.selected);
        }
    } else {
        return qobject_cast<QAbstractItemView*>(object) ? Status::UnsupportedListViewClass : Status::UnsupportedClass;
    }
    return Status::Ok;
}

Status writeValueOf(QObject* object, PropertyKind kind, const QString& text)
{
    auto* widget = qobject_cast<QWidget*>(object);
    switch (kind) {
    case PropertyKind::Text:
        return writeText(object, text);
    case PropertyKind::Lines:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
            plain->setPlainText(toLf(text));
        } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
            rich->setPlainText(toLf(text));
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    case PropertyKind::Items:
        return writeItems(object, text);
    case PropertyKind::ItemIndex: {
        const int index = DecodeItemIndex(text);
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            // A stored index past the end clears the choice, e.g. 5 with three items gives -1. The
            // fallback property is written without this check.
            combo->setCurrentIndex(index < combo->count() ? index : -1);
        } else if (auto* list = qobject_cast<QListWidget*>(object)) {
            list->setCurrentRow(index < list->count() ? index : -1);
        } else if (const QMetaProperty p = metaProperty(object, "currentIndex"); p.isWritable()) {
            p.write(object, index);
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    }
    case PropertyKind::Checked: {
        // Restoring a stored state is not a user's click: no handler may run for it.
        const QSignalBlocker blocker(object);
        if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setChecked(DecodeChecked(text));
        } else if (const QMetaProperty p = metaProperty(object, "checked"); p.isWritable()) {
            p.write(object, DecodeChecked(text));
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    }
    case PropertyKind::Date: {
        // DecodeDate is given the application clock's current time together with the text.
        const QDateTime value = DecodeDate(text, appClock().now());
        if (auto* edit = qobject_cast<QDateTimeEdit*>(object)) {
            edit->setDateTime(value);
        } else if (auto* calendar = qobject_cast<QCalendarWidget*>(object)) {
            // A calendar takes only the date part; the time is dropped.
            calendar->setSelectedDate(value.date());
        } else {
            return Status::UnsupportedClass;
        }
        return Status::Ok;
    }
    case PropertyKind::Value: {
        const QMetaProperty p = metaProperty(object, "value");
        if (!p.isWritable()) {
            return Status::UnsupportedClass;
        }
        const double value = DecodeFloatValue(text);
        // An int property gets the value rounded and clamped: 2.5 becomes 3, and 1e10 becomes
        // 2147483647. Other types receive the double as decoded.
        if (p.typeId() == QMetaType::Int) {
            p.write(object, toInt(qRound64(value)));
        } else {
            p.write(object, value);
        }
        return Status::Ok;
    }
    case PropertyKind::Width:
    case PropertyKind::Height:
    case PropertyKind::Left:
    case PropertyKind::Top: {
        if (!widget) {
            return Status::UnsupportedClass;
        }
        // The value is decoded, then clamped to int. resize and move keep the other dimension or
        // coordinate as it is.
        const int value = toInt(DecodeInteger(text));
        if (kind == PropertyKind::Width) {
            widget->resize(value, widget->height());
        } else if (kind == PropertyKind::Height) {
            widget->resize(widget->width(), value);
        } else if (kind == PropertyKind::Left) {
            widget->move(value, widget->y());
        } else {
            widget->move(widget->x(), value);
        }
        return Status::Ok;
    }
    case PropertyKind::Columns: {
        QHeaderView* header = columnHeader(object);
        if (!header) {
            return Status::UnsupportedListViewClass;
        }
        const QList<int> widths = DecodeColumns(text);
        // Stops at the shorter of the stored list and the header, and skips widths of 0 or less.
        // For example, [100, 0, 80] on a two-column header sets the first column to 100 and leaves
        // the second as it was.
        for (int visual = 0; visual < widths.size() && visual < header->count(); ++visual) {
            if (widths.at(visual) > 0) {
                header->resizeSection(header->logicalIndex(visual), widths.at(visual));
            }
        }
        return Status::Ok;
    }
    case PropertyKind::Unknown:
        break;
    }
    return Status::UnsupportedClass;
}
} // namespace

WidgetPropertyAccess::WidgetPropertyAccess(QWidget* window) : m_window(window)
{}

// Returns null without a window or for an empty name. Otherwise findChild searches all descendants
// by object name and returns one match, so with duplicate names only one control is used.
QObject* WidgetPropertyAccess::find(const QString& name) const
{
    if (!m_window || name.isEmpty()) {
        return nullptr;
    }
    return m_window->findChild<QObject*>(name);
}

bool WidgetPropertyAccess::hasComponent(const QString& name) const
{
    return find(name) != nullptr;
}

QString WidgetPropertyAccess::className(const QString& name) const
{
    const QObject* object = find(name);
    // An empty string when the component is not found.
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

PropertyAccess::Status WidgetPropertyAccess::readValue(const QString& component, PropertyKind kind, QString& text)
{
    QObject* object = find(component);
    // A missing component reads and writes as UnsupportedClass.
    return object ? readValueOf(object, kind, text) : Status::UnsupportedClass;
}

PropertyAccess::Status WidgetPropertyAccess::writeValue(const QString& component, PropertyKind kind,
                                                        const QString& text)
{
    QObject* object = find(component);
    return object ? writeValueOf(object, kind, text) : Status::UnsupportedClass;
}
