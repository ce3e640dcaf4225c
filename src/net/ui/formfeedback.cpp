/*
 * A dialog with two pages: a form for name, email and comments with a live preview of the fields
 * to be sent, and a thank-you page shown after an accepted answer. Send posts the fields from
 * FeedbackFields as a multipart TIEHttp request with the form disabled and a spinner ticking, then
 * judges the answer text to pick an error box or the thank-you page. Every close goes through
 * closeEvent, which stops a running send and lets the window close after it returns, and asks
 * before discarding typed text on the first page.
 */
#include "formfeedback.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "net/feedback.h"
#include "net/tiehttp.h"
#include "settings/vendorserver.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TFormFeedback::TFormFeedback(QWidget* parent) : QDialog(parent), feedbackUrl(VendorServerAddress(kFeedbackPath))
{
    setObjectName(QStringLiteral("FormFeedback"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Tovana Software Feedback"));
    // The window stays above other windows and shows no context help button.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* root = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    root->addWidget(m_pages);

    auto* page1 = new QWidget(m_pages);
    page1->setObjectName(QStringLiteral("TabSheetX1"));
    auto* layout1 = new QVBoxLayout(page1);
    auto* form = new QFormLayout;
    m_edName = new QLineEdit(page1);
    m_edName->setObjectName(QStringLiteral("edName"));
    form->addRow(tr("&Name (optional)"), m_edName);
    m_edEmail = new QLineEdit(page1);
    m_edEmail->setObjectName(QStringLiteral("edEmail"));
    form->addRow(tr("&Email (optional)"), m_edEmail);
    layout1->addLayout(form);
    auto* commentsLabel = new QLabel(tr("&Comments, problems suggestions"), page1);
    layout1->addWidget(commentsLabel);
    m_edComments = new QPlainTextEdit(page1);
    m_edComments->setObjectName(QStringLiteral("edComments"));
    // Tab moves to the next control instead of typing a tab into the comments.
    m_edComments->setTabChangesFocus(true);
    commentsLabel->setBuddy(m_edComments);
    layout1->addWidget(m_edComments, 2);
    auto* previewLabel = new QLabel(tr("What will be sent:"), page1);
    layout1->addWidget(previewLabel);
    m_memoPreview = new QPlainTextEdit(page1);
    m_memoPreview->setObjectName(QStringLiteral("memoWillSend"));
    m_memoPreview->setReadOnly(true);
    m_memoPreview->setTabChangesFocus(true);
    layout1->addWidget(m_memoPreview, 1);
    m_labelNoServer = new QLabel(tr("No feedback server is configured, so feedback cannot be sent."), page1);
    m_labelNoServer->setObjectName(QStringLiteral("labelNoServer"));
    layout1->addWidget(m_labelNoServer);
    auto* buttons1 = new QHBoxLayout;
    m_label3 = new QLabel(tr("Sending Feedback"), page1);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setVisible(false);
    m_label4 = new QLabel(QStringLiteral("/"), page1);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setVisible(false);
    buttons1->addWidget(m_label3);
    buttons1->addWidget(m_label4);
    buttons1->addStretch();
    m_bSendFeedback = new QPushButton(tr("Send"), page1);
    m_bSendFeedback->setObjectName(QStringLiteral("bSendFeedback"));
    m_bSendFeedback->setDefault(true);
    connect(m_bSendFeedback, &QPushButton::clicked, this, &TFormFeedback::bSendFeedbackClick);
    auto* bClose = new QPushButton(tr("Close"), page1);
    bClose->setObjectName(QStringLiteral("bClose"));
    connect(bClose, &QPushButton::clicked, this, &TFormFeedback::bCloseClick);
    buttons1->addWidget(m_bSendFeedback);
    buttons1->addWidget(bClose);
    layout1->addLayout(buttons1);
    m_pages->addWidget(page1);

    auto* page2 = new QWidget(m_pages);
    page2->setObjectName(QStringLiteral("TabSheetX2"));
    auto* layout2 = new QVBoxLayout(page2);
    for (const QString& text :
         {tr("Thank you for your feedback"), tr("If necessary someone will contact you back"), tr("Tovana Software")}) {
        layout2->addWidget(new QLabel(text, page2));
    }
    layout2->addStretch();
    auto* buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    auto* bBack = new QPushButton(tr("<< Back"), page2);
    bBack->setObjectName(QStringLiteral("bBack"));
    connect(bBack, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentIndex(0);
        m_edName->setFocus();
    });
    m_bClose2 = new QPushButton(tr("Close"), page2);
    m_bClose2->setObjectName(QStringLiteral("bClose2"));
    // Leaving from the thank-you page never asks about lost text.
    connect(m_bClose2, &QPushButton::clicked, this, [this] {
        m_confirmedClose = true;
        close();
    });
    buttons2->addWidget(bBack);
    buttons2->addWidget(m_bClose2);
    layout2->addLayout(buttons2);
    m_pages->addWidget(page2);

    m_timerRotate = new QTimer(this);
    m_timerRotate->setObjectName(QStringLiteral("TimerRotate"));
    m_timerRotate->setInterval(100);
    // Every 100 ms the spinner label steps to NextSpinnerText of its current text, starting from
    // "/".
    connect(m_timerRotate, &QTimer::timeout, this, [this] { m_label4->setText(NextSpinnerText(m_label4->text())); });

    connect(m_edName, &QLineEdit::textChanged, this, &TFormFeedback::updatePreview);
    connect(m_edEmail, &QLineEdit::textChanged, this, &TFormFeedback::updatePreview);
    connect(m_edComments, &QPlainTextEdit::textChanged, this, &TFormFeedback::updatePreview);
    // With no server address, Send stays disabled and the notice is shown.
    m_labelNoServer->setVisible(feedbackUrl.isEmpty());
    m_bSendFeedback->setEnabled(!feedbackUrl.isEmpty());
    updatePreview();
    resize(480, 460);
}

TFormFeedback::~TFormFeedback() = default;

QString TFormFeedback::previewText() const
{
    // The fields below are named as they are sent.
    QStringList lines{tr("to: %1").arg(feedbackUrl.isEmpty() ? tr("(no server)") : feedbackUrl)};
    // The same FeedbackFields call as in bSendFeedbackClick, so the preview lists the pairs that
    // are posted.
    for (const TVariable& v : FeedbackFields(m_edName->text(), m_edEmail->text(), m_edComments->toPlainText())) {
        lines.append(v._name + QStringLiteral(": ") + v._value);
    }
    return lines.join(u'\n');
}

void TFormFeedback::updatePreview()
{
    m_memoPreview->setPlainText(previewText());
}

void TFormFeedback::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_edName->setFocus();
}

void TFormFeedback::setSending(bool sending)
{
    m_sending = sending;
    // All four are disabled while sending; afterwards Send is enabled again only if a server
    // address exists.
    for (QWidget* w : std::initializer_list<QWidget*>{m_bSendFeedback, m_edName, m_edEmail, m_edComments}) {
        w->setEnabled(!sending);
    }
    m_bSendFeedback->setEnabled(!sending && !feedbackUrl.isEmpty());
    m_label3->setVisible(sending);
    m_label4->setVisible(sending);
    if (sending) {
        m_timerRotate->start();
    } else {
        m_timerRotate->stop();
    }
}

void TFormFeedback::bSendFeedbackClick()
{
    // m_sending stops a second send from starting while one runs.
    if (m_sending || feedbackUrl.isEmpty()) {
        return;
    }
    setSending(true);
    m_http = std::make_unique<TIEHttp>();
    m_http->SetBlockingMode(false);
    m_http->SetMultipartPOST(true);
    m_http->SetURL(feedbackUrl);
    for (const TVariable& v : FeedbackFields(m_edName->text(), m_edEmail->text(), m_edComments->toPlainText())) {
        m_http->AddMultipartVar(v._name, v._value);
    }
    bool completed = true;
    try {
        // An AppError from Execute marks the send as not completed instead of leaving this method.
        m_http->Execute();
    } catch (const AppError&) {
        completed = false;
    }
    // A time-out, an oversized or a refused answer is said as such; its text is never judged.
    const bool ruleBroken = m_http->ErrorCode == TIEHttp::kErrorTimeout ||
                            m_http->ErrorCode == TIEHttp::kErrorTooLarge || m_http->ErrorCode == TIEHttp::kErrorRefused;
    if (ruleBroken) {
        completed = false;
        // The broken rule's FailureText is added below the general message.
        ShowInfo(FeedbackErrorMessage(3) + QStringLiteral("\r\n") + m_http->FailureText);
    } else if (!completed) {
        ShowInfo(FeedbackErrorMessage(3));
    }
    // The answer text and the cancel state are read before m_http is freed.
    const QString answer = m_http->ResultSl.join(u'\n');
    const bool closing = m_http->Canceled();
    m_http.reset();
    setSending(false);
    // When the request reports it was cancelled, the window closes now without judging the answer.
    if (closing) {
        close();
        return;
    }
    if (!completed) {
        return;
    }
    // The verdict comes from the joined answer lines only; a refusal or unrecognised text leaves
    // the form as it is.
    switch (JudgeFeedbackAnswer(answer)) {
    case FeedbackVerdict::Refused:
        ShowInfo(FeedbackErrorMessage(1));
        break;
    case FeedbackVerdict::Accepted:
        m_pages->setCurrentIndex(1);
        m_bClose2->setDefault(true);
        m_bClose2->setFocus();
        break;
    case FeedbackVerdict::Unrecognised:
        ShowInfo(FeedbackErrorMessage(2));
        break;
    }
}

void TFormFeedback::bCloseClick()
{
    close();
}

void TFormFeedback::reject()
{
    // Escape comes here too, so it passes closeEvent's checks instead of closing the dialog
    // directly.
    close();
}

void TFormFeedback::closeEvent(QCloseEvent* event)
{
    if (m_sending) {
        // The request ends first; the window closes after it, without asking again.
        m_confirmedClose = true;
        // This close is ignored; bSendFeedbackClick closes the window once Execute returns and the
        // request reports it was cancelled.
        m_http->StopRequest();
        event->ignore();
        return;
    }
    const bool typed =
        !m_edName->text().isEmpty() || !m_edEmail->text().isEmpty() || !m_edComments->toPlainText().isEmpty();
    // Only the first page with some text typed asks; Cancel keeps the window open.
    if (!m_confirmedClose && m_pages->currentIndex() == 0 && typed &&
        !AskOkCancel(tr("If you close the form, you will lose the comments that you entered."))) {
        event->ignore();
        return;
    }
    // Not QDialog::closeEvent: it would call reject(), which comes back here.
    event->accept();
}
