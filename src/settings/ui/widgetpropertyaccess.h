#pragma once

#include "settings/propertyaccess.h"

#include <QPointer>

class QObject;
class QWidget;

// Reads and sets the stored properties of the controls of one window, found by objectName:
//   Checked   check boxes and radio buttons (set with signals blocked, so no click or toggle
//             handler runs), or any object with a "checked" property (actions, group boxes)
//   Text      line edits, plain and rich text edits (as plain text), combo boxes, "text" properties
//   Lines     plain and rich text edits
//   ItemIndex combo boxes, list widgets (current row), "currentIndex" properties (tabs, stacks)
//   Items     combo boxes and list widgets (one line per item), tree widgets as list views
//   Date      date/time edits, calendars
//   Value     spin boxes, sliders, progress bars ("value" properties)
//   Width, Height, Left, Top   any widget
//   Columns   the header of tree and table views
class WidgetPropertyAccess : public PropertyAccess
{
public:
    explicit WidgetPropertyAccess(QWidget* window);

    bool hasComponent(const QString& name) const override;
    QString className(const QString& name) const override;
    Status readValue(const QString& component, PropertyKind kind, QString& text) override;
    Status writeValue(const QString& component, PropertyKind kind, const QString& text) override;

private:
    QObject* find(const QString& name) const;

    QPointer<QWidget> m_window;
};
