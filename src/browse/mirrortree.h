#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>

namespace orvane {

// The folder tree of one mirror: the mirror as the root, a node for every folder that holds a
// recorded file, a node for every file. A node's key is the mirror name followed by each folder
// name and the file name, each after a "\". Nodes live in flat arrays and their names in one
// arena, so a mirror of millions of files stays compact.
//
// Children keep the order in which they were added, which is the order of the database's lines;
// a scan writes a folder's subfolders before its files, so that is the order the tree shows.
class MirrorTree
{
public:
    enum class Kind : quint8 { Mirror, Folder, File };
    static constexpr int kNoNode = -1;

    MirrorTree() = default;
    explicit MirrorTree(const QString &mirrorName);
    MirrorTree(MirrorTree &&) noexcept = default;
    MirrorTree &operator=(MirrorTree &&) noexcept = default;
    MirrorTree(const MirrorTree &) = delete;
    MirrorTree &operator=(const MirrorTree &) = delete;

    // Nodes are numbered from 0, the root, to size() - 1; a tree made by the default
    // constructor has none. parent(), childCount(), child(), row() and key() take any number,
    // the others need a node of the tree.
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

    // The node's text as UTF-8, without a copy; the root's is the mirror name.
    QByteArrayView name(int node) const;
    const QString &mirrorName() const { return m_mirrorName; }

private:
    friend class MirrorTreeBuilder;

    // A growable array of plain values. Large ones take their memory straight from the kernel
    // in huge pages: on small pages a tree of a million nodes spent most of its build in page
    // faults.
    template <class T> class Array
    {
    public:
        Array() = default;
        ~Array();
        Array(Array &&other) noexcept;
        Array &operator=(Array &&other) noexcept;
        Array(const Array &) = delete;
        Array &operator=(const Array &) = delete;

        std::size_t size() const { return m_size; }
        T *data() { return m_data; }
        const T *data() const { return m_data; }
        T &operator[](std::size_t i) { return m_data[i]; }
        const T &operator[](std::size_t i) const { return m_data[i]; }
        void reserve(std::size_t count);
        // `count` more elements at the end, not initialised.
        T *grow(std::size_t count)
        {
            if (m_capacity - m_size < count)
                reserve(m_size + (m_size > count ? m_size : count));
            T *added = m_data + m_size;
            m_size += count;
            return added;
        }
        void push_back(T value) { *grow(1) = value; }
        void shrink(std::size_t size) { m_size = size < m_size ? size : m_size; }
        // `count` zeroed elements; the array must be empty.
        void assignZeroed(std::size_t count);

    private:
        void release();
        T *m_data = nullptr;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
        std::size_t m_mappedBytes = 0; // 0 when the memory came from malloc
    };

    struct Node
    {
        qint32 parent;
        quint32 nameLength;
        quint64 nameOffset;
    };

    int lookUp(int parent, const char *name, std::size_t length, quint32 hash) const;

    QString m_mirrorName;
    Array<char> m_names; // every node's name, UTF-8, one after another
    Array<Node> m_nodes;
    Array<Kind> m_kinds;
    // Children of node n are m_children[m_firstChild[n] .. m_firstChild[n + 1]), in the order
    // they were added; m_row[n] is n's place among its siblings.
    Array<qint32> m_firstChild;
    Array<qint32> m_children;
    Array<qint32> m_row;
    // (parent, name) to node: open addressing with linear probing. A slot holds the name's
    // 32-bit hash above the node number plus one; 0 marks a free slot.
    Array<quint64> m_slots;
    std::size_t m_slotMask = 0;
};

struct MirrorTreeOutcome
{
    MirrorTree tree;
    bool headerFound = false;
    bool readFailed = false; // the tree holds what was read before the failure
    int systemError = 0;
    // The first line is not the format line, or the file is empty. The tree is still built as
    // for any other file; a caller that needs a database refuses it.
    bool notADatabase = false;
};

// Reads the database once, up to the end of the mirror `name`, and builds its tree.
MirrorTreeOutcome buildMirrorTree(const QString &databasePath, const QString &name);

} // namespace orvane
