#pragma once

#include "listview/fieldtype.h"

#include <QString>
#include <QVariant>

// What the data-bound list needs of a dataset: its fields, a forward walk over its records, and
// the switches the load flips while it copies the records. The list copies everything into memory
// at load and reads nothing afterwards, so an implementation need not stay positioned.
class ListDataSet
{
public:
    virtual ~ListDataSet() = default;

    // An inactive (closed) dataset loads nothing and builds no columns.
    virtual bool isActive() const { return true; }
    virtual void open() {}

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // The type of the field as opened.
    virtual FieldType fieldType(int field) const = 0;
    // The type the dataset was defined with; differs from fieldType() only in a broken dataset.
    virtual FieldType declaredFieldType(int field) const { return fieldType(field); }

    // Record walk: first(), then value() per field until eof(), next() between records.
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // A null QVariant for a null value.
    virtual QVariant value(int field) const = 0;

    // The dataset's own record filter; the load turns it off to copy every record.
    virtual bool filtered() const { return false; }
    virtual void setFiltered(bool on) { Q_UNUSED(on); }

    // Controls bound to the dataset are not refreshed between these two calls.
    virtual void disableControls() {}
    virtual void enableControls() {}
};
