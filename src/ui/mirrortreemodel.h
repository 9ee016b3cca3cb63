#pragma once

#include "browse/mirrortree.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <array>

namespace orvane {

// The main window's tree view over a MirrorTree. An index carries its node number, so every
// question the view asks is answered from the tree's arrays without a search.
class MirrorTreeModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MirrorTreeModel)

public:
    explicit MirrorTreeModel(QObject *parent = nullptr);

    // Pictures by node kind: mirror, folder, file. They show with the next tree.
    void setImages(const std::array<QIcon, 3> &images);
    void setTree(MirrorTree tree);
    // Shows nothing at all, not even a root.
    void clear();
    const MirrorTree &tree() const { return m_tree; }
    // The index of a node, or an invalid index for kNoNode.
    QModelIndex indexOf(int node) const;
    int nodeOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    MirrorTree m_tree;
    std::array<QIcon, 3> m_images;
};

} // namespace orvane
