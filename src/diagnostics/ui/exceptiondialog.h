#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

// The report window "TovanaExcept": the message, the details (stacks and facts) and a copy
// command. Not modal; frees itself when closed. At most kMaxOpen are open at once.
class TExceptionDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxOpen = 10;

    TExceptionDialog(const QString& message, const QStringList& details, QWidget* parent = nullptr);
    ~TExceptionDialog() override;

    static int openCount();
    // Creates and shows a window unless kMaxOpen are open already; false when none was shown.
    // Main thread only.
    static bool showReport(const QString& message, const QStringList& details);

    void CopyReportToClipboard();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* TextMemo = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCopyToClipboard = nullptr;
    QFrame* Panel1 = nullptr;
};
