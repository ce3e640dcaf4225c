/*
 * Implements PadEditorPort over a plain string: setText loads content and clears the modified
 * flag, while type() appends text and sets the flag, as typing in an editor would.
 */
#pragma once

#include "notes/padeditorport.h"

// An editor stand-in for the pad store.
class FakeEditor : public PadEditorPort
{
public:
    QString content;
    bool modified = false;

    QString text() const override { return content; }
    bool hasText() const override { return !content.isEmpty(); }
    void setText(const QString& t) override
    {
        content = t;
        modified = false;
    }
    bool isModified() const override { return modified; }
    void setModified(bool m) override { modified = m; }
    void type(const QString& t)
    {
        content += t;
        modified = true;
    }
};
