#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;

// "Customize Columns": choose which columns the list shows and in what order. Names move between
// "Available Columns" and "Selected Columns" with the buttons or a double-click.
class TFormColumns : public QDialog
{
    Q_OBJECT

public:
    TFormColumns(const QStringList& selected, const QStringList& available, QWidget* parent = nullptr);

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
