#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class TIEHttp;

// The feedback window: name, e-mail and comments go to the vendor's server as a multipart POST
// while the window keeps painting (a spinner turns). A box shows exactly what will be sent, the
// fields the user did not type included. Without a configured server it says so and sends nothing.
// It frees itself when closed.
class TFormFeedback : public QDialog
{
    Q_OBJECT

public:
    explicit TFormFeedback(QWidget* parent = nullptr);
    ~TFormFeedback() override;

    // Where feedback goes; empty when no server is configured.
    QString feedbackUrl;

    void bSendFeedbackClick();
    void bCloseClick();
    // What the request will carry, one "field: value" line each.
    QString previewText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setSending(bool sending);
    void updatePreview();

    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_edName = nullptr;
    QLineEdit* m_edEmail = nullptr;
    QPlainTextEdit* m_edComments = nullptr;
    QPlainTextEdit* m_memoPreview = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_labelNoServer = nullptr;
    QPushButton* m_bSendFeedback = nullptr;
    QPushButton* m_bClose2 = nullptr;
    QTimer* m_timerRotate = nullptr;
    std::unique_ptr<TIEHttp> m_http;
    bool m_sending = false;
    bool m_confirmedClose = false;
};
