#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Nodes of a tree whose items carry a text (column 0) and an image number. Nodes are counted in
// display order over the whole tree (a parent before its children), from 0.

// Where a node keeps its image number (and its selected-image number).
constexpr int kNodeImageRole = Qt::UserRole + 100;
constexpr int kNodeSelectedImageRole = Qt::UserRole + 101;

// The pictures the image numbers stand for (kept with the tree).
void SetNodeImageList(QTreeWidget* tree, const QList<QIcon>& images);

QTreeWidgetItem* NodeAt(QTreeWidget* tree, int index);
// Index of the first node whose text equals text exactly; -1 when none.
int FindNodeByText(QTreeWidget* tree, const QString& text);
// Set the node's image and selected image to image and show its picture.
void SetNodeImage(QTreeWidget* tree, int index, int image);
int NodeImage(QTreeWidget* tree, int index);
// Exchange the texts and image numbers of two nodes. A node with children cannot move: AppError
// "Item 1 cannot be moved" (first) or "Item 2 cannot be moved" (second), and nothing changes.
void SwapNodes(QTreeWidget* tree, int index1, int index2);
