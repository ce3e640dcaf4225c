#pragma once

#include "app/quickcapture.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The small window of the quick capture, opened from the tray without raising the main window:
// "New task" (a category with completion and a description) or "Append to draft pad" (lines of
// text). Enter adds, Shift+Enter starts a new line in the draft text, Esc cancels. While the
// category's completion list shows, Tab and Enter take its chosen (or first) name; a category that
// does not exist yet is marked "new" beside the box. The window only
// collects the text: addTask / appendDraft do the work and say whether it is done; then the text
// empties and the window closes, otherwise everything stays as typed.
class CaptureWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CaptureWindow(QWidget* parent = nullptr);

    // Shows the window for request (NewTask or AppendDraft), in front and with the text box
    // focused. categories fill the category's drop-down and completion; category is the one it
    // starts with when the window has none from an earlier add.
    void open(CaptureRequest request, const QStringList& categories = {}, const QString& category = {});
    CaptureRequest request() const { return m_request; }

    // Enter: hands the text to addTask or appendDraft.
    void submit();
    // Esc: empties the text and closes.
    void cancel();

    std::function<bool(const QString& category, const QString& description)> addTask;
    std::function<bool(const QString& lines)> appendDraft;
    // What the fields at the end of the description say ("From the text: Due ..."), for the line under it.
    std::function<QString(const QString& description)> previewFor;

    QComboBox* cbCaptureCategory;
    QLineEdit* edCaptureDescription;
    QPlainTextEdit* edCaptureDraft;
    QPushButton* bCaptureAdd;
    QPushButton* bCaptureCancel;
    QLabel* lblCaptureNewCategory;
    // The fields read from the description, as under the task page's description box.
    QLabel* lblCapturePreview;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* textBox() const;
    // Puts the completion list's chosen name, or else its first, into the category box.
    void acceptCompletion();
    void updateNewCategoryMark();
    void updatePreview();

    CaptureRequest m_request = CaptureRequest::NewTask;
    QStackedWidget* m_pages;
    QWidget* m_taskPage;
    QWidget* m_draftPage;
};
