/*
 * Builds the find dialog and, when asked for replace, the replace dialog, and moves its choices to
 * and from EditorSearchSettings. The constructor lays out the text boxes with their histories, the
 * option check boxes and the direction radio buttons. loadFrom fills these controls from the
 * settings, and saveTo copies them back and adds the texts to their histories. cbReplaceText
 * exists only in the replace dialog, so both loadFrom and saveTo test it for null. centreOnScreen
 * sizes the dialog and then centres it on a screen's work area.
 */
#include "searchtextdialog.h"

#include "search/editorsearchsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The box is editable so any text can be typed. NoInsert keeps typed text out of the drop-down
// list, whose items come only from the history given to fillHistory. The box's width follows 30
// characters, not the longest history entry.
QComboBox* historyBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The order matters: after clear and addItems an editable box shows the first history item, and
// setEditText then puts the wanted text back in its place.
void fillHistory(QComboBox* box, const QStringList& history, const QString& text)
{
    box->clear();
    box->addItems(history);
    box->setEditText(text);
}
} // namespace

TSearchTextDialog::TSearchTextDialog(bool replace, QWidget* parent) : QDialog(parent), m_replace(replace)
{
    // The object name tells the two modes apart, so each dialog can be found by name.
    setObjectName(replace ? QStringLiteral("TTextReplaceDialog") : QStringLiteral("TTextSearchDialog"));
    setWindowTitle(replace ? tr("Replace text") : tr("Search Text"));

    auto* layout = new QVBoxLayout(this);
    auto* texts = new QFormLayout;
    cbSearchText = historyBox(this, "cbSearchText");
    texts->addRow(tr("&Search for:"), cbSearchText);
    // In the find dialog cbReplaceText stays null, which is what loadFrom and saveTo test.
    if (replace) {
        cbReplaceText = historyBox(this, "cbReplaceText");
        texts->addRow(tr("&Replace with:"), cbReplaceText);
    }
    layout->addLayout(texts);

    auto* row = new QHBoxLayout;
    auto* options = new QGroupBox(tr("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    cbSearchCaseSensitive = checkBox(options, "cbSearchCaseSensitive", tr("C&ase sensitivity"));
    cbSearchWholeWords = checkBox(options, "cbSearchWholeWords", tr("&Whole words only"));
    cbSearchIgnoreAccents = checkBox(options, "cbSearchIgnoreAccents", tr("&Ignore accents"));
    cbSearchIgnoreAccents->setToolTip(tr("Plain letters also find their accented forms (\"cafe\" finds \"café\")"));
    cbSearchFromCursor = checkBox(options, "cbSearchFromCursor", tr("Search from &caret"));
    cbSearchSelectedOnly = checkBox(options, "cbSearchSelectedOnly", tr("&Selected text only"));
    cbRegularExpression = checkBox(options, "cbRegularExpression", tr("&Regular expression"));
    // The boxes appear in the options group in this list's order.
    for (QCheckBox* box : {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchIgnoreAccents, cbSearchFromCursor,
                           cbSearchSelectedOnly, cbRegularExpression}) {
        optionsLayout->addWidget(box);
    }
    row->addWidget(options);

    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    rbForward = new QRadioButton(tr("&Forward"), direction);
    rbForward->setObjectName(QStringLiteral("rbForward"));
    rbBackward = new QRadioButton(tr("&Backward"), direction);
    rbBackward->setObjectName(QStringLiteral("rbBackward"));
    // Forward starts checked, so one direction is chosen even before loadFrom runs.
    rbForward->setChecked(true);
    directionLayout->addWidget(rbForward);
    directionLayout->addWidget(rbBackward);
    directionLayout->addStretch();
    // AlignTop puts the direction group at the top of the row, beside the taller options group.
    row->addWidget(direction, 0, Qt::AlignTop);
    layout->addLayout(row);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // SetFixedSize holds the dialog at its layout's size, so it cannot be resized; the replace row
    // only makes it taller.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSearchTextDialog::loadFrom(const EditorSearchSettings& settings)
{
    rbBackward->setChecked(settings.backwards);
    rbForward->setChecked(!settings.backwards);
    cbSearchCaseSensitive->setChecked(settings.caseSensitive);
    cbSearchFromCursor->setChecked(settings.fromCaret);
    cbSearchSelectedOnly->setChecked(settings.selectedOnly);
    cbSearchWholeWords->setChecked(settings.wholeWords);
    cbSearchIgnoreAccents->setChecked(settings.ignoreAccents);
    cbRegularExpression->setChecked(false);
    fillHistory(cbSearchText, settings.searchTextHistory, settings.searchText);
    if (cbReplaceText) {
        fillHistory(cbReplaceText, settings.replaceTextHistory, settings.replaceText);
    }
    // The search text is selected and focused, so typing replaces it at once.
    cbSearchText->lineEdit()->selectAll();
    cbSearchText->setFocus();
}

void TSearchTextDialog::saveTo(EditorSearchSettings& settings) const
{
    settings.backwards = rbBackward->isChecked();
    settings.caseSensitive = cbSearchCaseSensitive->isChecked();
    settings.fromCaret = cbSearchFromCursor->isChecked();
    settings.selectedOnly = cbSearchSelectedOnly->isChecked();
    settings.wholeWords = cbSearchWholeWords->isChecked();
    settings.ignoreAccents = cbSearchIgnoreAccents->isChecked();
    settings.regularExpression = cbRegularExpression->isChecked();
    // An editable box's currentText is the typed text; remember then adds it to the history that
    // loadFrom offers next time.
    settings.searchText = cbSearchText->currentText();
    EditorSearchSettings::remember(settings.searchTextHistory, settings.searchText);
    if (cbReplaceText) {
        settings.replaceText = cbReplaceText->currentText();
        EditorSearchSettings::remember(settings.replaceTextHistory, settings.replaceText);
    }
}

void TSearchTextDialog::centreOnScreen()
{
    // The size is settled first, so the width and height used for centring are the final ones.
    adjustSize();
    // The parent's screen is used when there is one. When no screen is found, the position is left
    // unchanged.
    const QScreen* target = parentWidget() ? parentWidget()->screen() : screen();
    if (target) {
        const QRect area = target->availableGeometry();
        // For a work area of 0,0 1920×1040 the centre is (959,519), so a 400×300 dialog moves to
        // (759,369).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
