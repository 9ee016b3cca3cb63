#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// The folder tree of one mirror: the mirror as the root, a node for every folder that holds a
// recorded file, a node for every file. A node's key is the mirror name followed by each folder
// name and the file name, each after a "\". Nodes live in flat arrays and their names in one
// arena, so a mirror of millions of files stays compact.
class MirrorTree
{
public:
    enum class Kind : quint8 { Mirror, Folder, File };
    static constexpr int kNoNode = -1;

    MirrorTree() = default;
    explicit MirrorTree(const QString &mirrorName);

    int size() const;
    static constexpr int root() { return 0; }
    int parent(int node) const;
    int childCount(int node) const;
    int child(int node, int row) const;
    int row(int node) const;
    Kind kind(int node) const;
    QString text(int node) const;
    QString key(int node) const;
    // The node with this key, or kNoNode.
    int find(QStringView key) const;
};

struct MirrorTreeOutcome
{
    MirrorTree tree;
    bool headerFound = false;
    bool readFailed = false;
};

// Reads the database once, up to the end of the mirror `name`, and builds its tree.
MirrorTreeOutcome buildMirrorTree(const QString &databasePath, const QString &name);

} // namespace orvane
