/*
 * Builds the deleted-notes window as a child of the page, found again by its object name. fill
 * reloads the list from the store, showing each deleted file by its derived name and keeping the
 * file in the item's user data; Restore hands the selected files to the page and refills.
 */
#include "deletednoteswindow.h"

#include "notes/padstore.h"
#include "padspage.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QDialog* ShowDeletedNotesWindow(PadsPage& page)
{
    // The object name alone identifies the open window; changing it here but not below would open
    // duplicates.
    if (auto* open = page.findChild<QDialog*>(QStringLiteral("FormDeletedNotes"))) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new QDialog(&page);
    dialog->setObjectName(QStringLiteral("FormDeletedNotes"));
    dialog->setWindowTitle(PadsPage::tr("Deleted notes"));
    // Deleted on close, so a later call finds no child and builds a fresh window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("lbDeletedNotes"));
    list->setAccessibleName(PadsPage::tr("Deleted notes"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* empty = new QLabel(PadsPage::tr("There are no deleted notes to restore."), dialog);
    empty->setObjectName(QStringLiteral("lbNoDeletedNotes"));
    auto* restore = new QPushButton(PadsPage::tr("Restore"), dialog);
    restore->setObjectName(QStringLiteral("bRestoreDeletedNotes"));
    auto* close = new QPushButton(PadsPage::tr("Close"), dialog);
    close->setObjectName(QStringLiteral("bCloseDeletedNotes"));
    // Copied into the Restore handler; its pointers are the dialog's children and page is its
    // parent, so all outlive the connection.
    const auto fill = [&page, list, empty, restore] {
        list->clear();
        for (const QString& file : page.store().GetDeletedPads()) {
            auto* item = new QListWidgetItem(PadStore::DeletedNoteName(file), list);
            item->setData(Qt::UserRole, file);
            item->setToolTip(file);
        }
        if (list->count() > 0) {
            list->setCurrentRow(0);
        }
        empty->setVisible(list->count() == 0);
        restore->setEnabled(list->count() > 0);
    };
    fill();
    // A double click restores through the same path as the button, on the selection that click
    // made.
    QObject::connect(list, &QListWidget::itemDoubleClicked, restore, &QPushButton::click);
    QObject::connect(restore, &QPushButton::clicked, &page, [&page, list, fill] {
        QStringList files;
        for (const QListWidgetItem* item : list->selectedItems()) {
            files << item->data(Qt::UserRole).toString();
        }
        if (!files.isEmpty()) {
            page.restoreDeletedNotes(files);
            // Refilled after restoring so restored files leave the list and Restore is disabled
            // once it empties.
            fill();
        }
    });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(empty);
    layout->addLayout(buttons);
    dialog->resize(360, 320);
    dialog->show();
    return dialog;
}
