#pragma once

#include "settings/valuecodecs.h"

#include <QString>

// The settings store's view of a window's controls: it finds them by name and reads or sets one
// property as the text stored in the settings file (before escaping). The widget implementation
// lives in the ui library; tests may supply their own.
class PropertyAccess
{
public:
    enum class Status
    {
        Ok,
        // the control's class has no such property
        UnsupportedClass,
        // "Columns" or list-view "Items" on a class that is not a list view
        UnsupportedListViewClass
    };

    virtual ~PropertyAccess() = default;

    virtual bool hasComponent(const QString& name) const = 0;
    virtual QString className(const QString& name) const = 0;
    // The value as stored: "1"/"0" for Checked, decimal for ItemIndex, lines joined with CR LF ...
    virtual Status readValue(const QString& component, PropertyKind kind, QString& text) = 0;
    // Sets the property from its stored text (already unescaped).
    virtual Status writeValue(const QString& component, PropertyKind kind, const QString& text) = 0;
};
