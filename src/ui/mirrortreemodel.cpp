/*
 * Exposes a MirrorTree to Qt views as a one-column tree whose only top-level row is the root node.
 * Each index carries its node number as the internal id. nodeOf reads that number back, so index,
 * parent, rowCount and data all ask the tree by number. A new tree goes in through setTree, whose
 * model reset makes views drop every index that holds an old node number.
 */
#include "ui/mirrortreemodel.h"

namespace orvane {

MirrorTreeModel::MirrorTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void MirrorTreeModel::setImages(const std::array<QIcon, 3> &images)
{
    m_images = images;
}

void MirrorTreeModel::setTree(MirrorTree tree)
{
    beginResetModel();
    m_tree = std::move(tree);
    endResetModel();
}

void MirrorTreeModel::clear()
{
    setTree(MirrorTree());
}

QModelIndex MirrorTreeModel::indexOf(int node) const
{
    // Any number outside 0..size-1 gives the invalid index, which is how parent() reports the root
    // as a top-level item.
    if (node < 0 || node >= m_tree.size())
        return {};
    return createIndex(m_tree.row(node), 0, quintptr(node));
}

int MirrorTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : MirrorTree::kNoNode;
}

QModelIndex MirrorTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && m_tree.size() > 0 ? createIndex(0, 0, quintptr(MirrorTree::root()))
                                             : QModelIndex();
    if (parent.column() != 0)
        return {};
    const int node = m_tree.child(nodeOf(parent), row);
    return node == MirrorTree::kNoNode ? QModelIndex() : createIndex(row, 0, quintptr(node));
}

QModelIndex MirrorTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(m_tree.parent(nodeOf(child)));
}

int MirrorTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_tree.size() > 0 ? 1 : 0;
    return parent.column() == 0 ? m_tree.childCount(nodeOf(parent)) : 0;
}

int MirrorTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool MirrorTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant MirrorTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return m_tree.text(node);
    case Qt::DecorationRole:
        // The node's kind, taken as a number, picks one of the three icons given to setImages.
        return m_images[size_t(m_tree.kind(node))];
    default:
        return {};
    }
}

} // namespace orvane
