#pragma once

#include <QDialog>
#include <QHash>

class QListWidget;
class QListWidgetItem;

// "Customize Columns": choose which columns the list shows and in what order. Names move between
// "Available Columns" and "Selected Columns" with the buttons or a double-click.
class TFormColumns : public QDialog
{
    Q_OBJECT

public:
    // titles: the words shown for a column name (by lower-case name); the lists return the names.
    TFormColumns(const QStringList& selected, const QStringList& available, QWidget* parent = nullptr,
                 const QHash<QString, QString>& titles = {});

    // The names of "Selected Columns", in order.
    QStringList selectedColumns() const;
    QStringList availableColumns() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The name chosen in a list, null when none is.
    static QListWidgetItem* chosen(const QListWidget* list);
    static void moveItem(QListWidget* from, QListWidget* to, QListWidgetItem* item);
    void moveSelected(int step);

    QListWidget* m_available;
    QListWidget* m_selected;
};
