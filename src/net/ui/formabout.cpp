#include "formabout.h"

#include "common/files.h"
#include "formupgrade.h"
#include "ttovanaupgrade.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout::TFormAbout(const QString& productKey, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About"));
    setProperty("productKey", productKey);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Tovana Rizoz Manager"), this);
    title->setObjectName(QStringLiteral("labelProductTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    auto* version = new QLabel(FileVersionText(), this);
    version->setObjectName(QStringLiteral("labelVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addWidget(new QLabel(tr("Tovana Software"), this));
    // A button, not a link in a label: Tab stops on it once and its focus frame shows (a label takes
    // a Tab for itself and one for its link, the first with nothing shown).
    auto* checkForUpdates = new QPushButton(tr("Check for &updates"), this);
    checkForUpdates->setObjectName(QStringLiteral("bCheckForUpdates"));
    checkForUpdates->setAutoDefault(false);
    connect(checkForUpdates, &QPushButton::clicked, this, &TFormAbout::checkForUpdatesClick);
    layout->addWidget(checkForUpdates, 0, Qt::AlignLeft);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFormAbout::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void TFormAbout::checkForUpdatesClick()
{
    // Owned by the main window, not by this box: closing the box must not take a running check
    // with it.
    auto* window =
        new TFormUpgrade(parentWidget(), TTovanaUpgrade::UpgradeUrl(), QStringLiteral("Rizoz Manager"), true);
    window->start();
}
