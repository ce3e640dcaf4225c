/*
 * Treats a QTreeWidget as a flat, numbered list of nodes, counted by QTreeWidgetItemIterator in
 * display order, and gives each node an image number resolved against a picture list kept as a
 * dynamic property of the tree. The numbers live in two item data roles, and applyImage turns them
 * into the column-0 icon, so a node keeps its numbers even when they have no picture. Each lookup
 * walks the tree from the start.
 */
#include "treenodes.h"

#include "common/apperror.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
const char* const kImagesProperty = "rizozNodeImages";

// Numbers outside the picture list are still stored but leave that part of the icon empty; for
// example image 5 with three pictures gives no icon.
void applyImage(QTreeWidget* tree, QTreeWidgetItem* item, int image, int selectedImage)
{
    item->setData(0, kNodeImageRole, image);
    item->setData(0, kNodeSelectedImageRole, selectedImage);
    const auto images = tree->property(kImagesProperty).value<QList<QIcon>>();
    QIcon icon;
    if (image >= 0 && image < images.size()) {
        icon = images.at(image);
    }
    // The selected picture shows while the node is selected.
    if (selectedImage >= 0 && selectedImage < images.size() && selectedImage != image) {
        icon.addPixmap(images.at(selectedImage).pixmap(tree->iconSize()), QIcon::Selected);
    }
    item->setIcon(0, icon);
}
} // namespace

void SetNodeImageList(QTreeWidget* tree, const QList<QIcon>& images)
{
    tree->setProperty(kImagesProperty, QVariant::fromValue(images));
}

// Counts items one by one from the top, so finding a node walks over all nodes before it; a
// negative or too large index gives null.
QTreeWidgetItem* NodeAt(QTreeWidget* tree, int index)
{
    if (index < 0) {
        return nullptr;
    }
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
        if (i == index) {
            return *it;
        }
    }
    return nullptr;
}

int FindNodeByText(QTreeWidget* tree, const QString& text)
{
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
        if ((*it)->text(0) == text) {
            return i;
        }
    }
    return -1;
}

void SetNodeImage(QTreeWidget* tree, int index, int image)
{
    if (QTreeWidgetItem* item = NodeAt(tree, index)) {
        applyImage(tree, item, image, image);
    }
}

// A missing node and a node without a stored number both give -1.
int NodeImage(QTreeWidget* tree, int index)
{
    const QTreeWidgetItem* item = NodeAt(tree, index);
    const QVariant image = item ? item->data(0, kNodeImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

void SwapNodes(QTreeWidget* tree, int index1, int index2)
{
    QTreeWidgetItem* first = NodeAt(tree, index1);
    QTreeWidgetItem* second = NodeAt(tree, index2);
    if (!first || first->childCount() > 0) {
        throw AppError(QStringLiteral("Item 1 cannot be moved"));
    }
    if (!second || second->childCount() > 0) {
        throw AppError(QStringLiteral("Item 2 cannot be moved"));
    }
    // Both nodes are checked before anything is written, so a failure leaves the tree as it was.
    // All values are read first because applyImage on first overwrites what second needs.
    const QString text1 = first->text(0);
    const QVariant image1 = first->data(0, kNodeImageRole);
    const QVariant selected1 = first->data(0, kNodeSelectedImageRole);
    const QVariant image2 = second->data(0, kNodeImageRole);
    const QVariant selected2 = second->data(0, kNodeSelectedImageRole);
    first->setText(0, second->text(0));
    second->setText(0, text1);
    // A missing stored number becomes -1, which clears that picture.
    applyImage(tree, first, image2.isValid() ? image2.toInt() : -1, selected2.isValid() ? selected2.toInt() : -1);
    applyImage(tree, second, image1.isValid() ? image1.toInt() : -1, selected1.isValid() ? selected1.toInt() : -1);
}
