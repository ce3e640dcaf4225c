#pragma once

#include "notes/padeditorport.h"

#include <QColor>
#include <QWidget>

class CodeEditor;
class EditorToolBar;
class PadStore;
class QMenu;
class QPushButton;
class QTimer;
struct TPadEntry;

// The editor frame of one note: editor with line numbers, tool bar, context menu, font and background
// colour, and the autosave 5 s after the last change.
class TFramePad : public QWidget, public PadEditorPort
{
    Q_OBJECT

public:
    TFramePad(PadStore& store, TPadEntry& pad, QWidget* parent = nullptr);
    ~TFramePad() override;

    TPadEntry& pad() const { return m_pad; }
    CodeEditor* PadEditor;
    EditorToolBar* ToolBar1x;
    QPushButton* bRestore;
    QMenu* PopupMenu1;
    QTimer* Timer_KickSavePad;

    // PadEditorPort
    QString text() const override;
    bool hasText() const override;
    void setText(const QString& text) override;
    void reloadText(const QString& text) override;
    bool isModified() const override;
    void setModified(bool modified) override;
    void saveStateChanged() override;

    void HandleButtons();
    // Show the note's font and background colour.
    void applyLook();
    // bRestore's caption for the pad state (1 maximized).
    void showState(int state);
    // Stop the countdown and save now (the save button does the same).
    void Timer_KickSavePadTimer();
    void pi_FontClick();
    void pi_ColorClick();
    void pi_TextColorClick();

signals:
    void editorFocused();
    void restoreClicked();

private:
    void PadEditorChange();
    void onSaveTimer();
    void PopupMenu1Popup();

    PadStore& m_store;
    TPadEntry& m_pad;
    bool m_settingText = false;
};

// The colour a note's text is drawn in on its background.
QColor NoteTextColor(const TPadEntry& pad);
