#include "ui/mirrortreemodel.h"

namespace orvane {

MirrorTreeModel::MirrorTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

QModelIndex MirrorTreeModel::index(int, int, const QModelIndex &) const
{
    return {};
}

QModelIndex MirrorTreeModel::parent(const QModelIndex &) const
{
    return {};
}

int MirrorTreeModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int MirrorTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MirrorTreeModel::data(const QModelIndex &, int) const
{
    return {};
}

} // namespace orvane
