#pragma once

#include "browse/mirrortree.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <array>

namespace orvane {

// The main window's tree view over a MirrorTree.
class MirrorTreeModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MirrorTreeModel)

public:
    explicit MirrorTreeModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace orvane
