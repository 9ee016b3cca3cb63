#include "browse/mirrortree.h"

namespace orvane {

MirrorTree::MirrorTree(const QString &) {}
int MirrorTree::size() const { return 0; }
int MirrorTree::parent(int) const { return kNoNode; }
int MirrorTree::childCount(int) const { return 0; }
int MirrorTree::child(int, int) const { return kNoNode; }
int MirrorTree::row(int) const { return 0; }
MirrorTree::Kind MirrorTree::kind(int) const { return Kind::Mirror; }
QString MirrorTree::text(int) const { return {}; }
QString MirrorTree::key(int) const { return {}; }
int MirrorTree::find(QStringView) const { return kNoNode; }

MirrorTreeOutcome buildMirrorTree(const QString &, const QString &)
{
    return {};
}

} // namespace orvane
