#include "app/clicommands.h"

#include "browse/mirrortree.h"
#include "i18n/textslots.h"

#include <QByteArrayView>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orvane::cli {
namespace {

// Collects the keys in one block and hands it to stdout a block at a time, rather than calling
// into stdio once per node.
class BlockOutput
{
public:
    static constexpr std::size_t kSize = std::size_t(256) << 10;

    void line(const std::string &text)
    {
        if (kSize - m_used < text.size() + 1) {
            flush();
            if (text.size() + 1 > kSize) {
                m_ok = m_ok && std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fputc('\n', stdout) != EOF;
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, text.data(), text.size());
        m_used += text.size();
        m_buffer[m_used++] = '\n';
    }
    bool finish()
    {
        flush();
        return std::fflush(stdout) == 0 && m_ok;
    }

private:
    void flush()
    {
        if (m_used)
            m_ok = m_ok && std::fwrite(m_buffer.get(), 1, m_used, stdout) == m_used;
        m_used = 0;
    }

    std::unique_ptr<char[]> m_buffer{new char[kSize]};
    std::size_t m_used = 0;
    bool m_ok = true;
};

// Every key in the order the window lists the nodes: each node before its children, children
// in their order. The key of a node is its parent's with "\" and its name added, so one buffer
// serves for all of them.
bool writeKeys(const MirrorTree &tree)
{
    struct Frame
    {
        int node;
        int nextRow;
        int childCount;
        std::size_t keyLength;
    };
    BlockOutput out;
    std::string key;
    const QByteArrayView root = tree.name(MirrorTree::root());
    key.assign(root.data(), std::size_t(root.size()));
    out.line(key);
    std::vector<Frame> stack;
    stack.push_back({MirrorTree::root(), 0, tree.childCount(MirrorTree::root()), key.size()});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.nextRow == frame.childCount) {
            stack.pop_back();
            continue;
        }
        const int node = tree.child(frame.node, frame.nextRow++);
        const QByteArrayView name = tree.name(node);
        key.resize(frame.keyLength);
        key += '\\';
        key.append(name.data(), std::size_t(name.size()));
        out.line(key);
        if (const int children = tree.childCount(node))
            stack.push_back({node, 0, children, key.size()});
    }
    return out.finish();
}

} // namespace

int commandTree(const QStringList &args)
{
    if (args.size() != 2)
        return usageError("tree takes a database and a mirror name");
    const QString &database = args[0];
    const MirrorTreeOutcome built = buildMirrorTree(database, args[1]);
    if (built.notADatabase && !built.readFailed)
        return fail(Slot::NotADatabase, database);
    if (built.readFailed)
        return fail(Slot::ReadFailed, database, built.systemError);
    return writeKeys(built.tree) ? kExitOk : kExitFailed;
}

} // namespace orvane::cli
