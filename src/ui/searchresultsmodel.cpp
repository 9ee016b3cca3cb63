#include "ui/searchresultsmodel.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/mman.h>

namespace orvane {
namespace {

// Fresh memory costs a page fault for every 4 KiB touched, which on a list of a hundred
// thousand results costs more than the search itself. Blocks of 2 MiB, aligned so that the
// kernel may back each with one huge page, cost one.
constexpr qsizetype kBlockBytes = qsizetype(2) << 20;

char *allocateBlock()
{
    void *block = std::aligned_alloc(size_t(kBlockBytes), size_t(kBlockBytes));
    Q_CHECK_PTR(block);
#ifdef MADV_HUGEPAGE
    ::madvise(block, size_t(kBlockBytes), MADV_HUGEPAGE);
#endif
    return static_cast<char *>(block);
}

} // namespace

void SearchResultsModel::Free::operator()(char *block) const
{
    std::free(block);
}

SearchResultsModel::SearchResultsModel(QObject *parent) : QAbstractListModel(parent) {}

SearchResultsModel::~SearchResultsModel() = default;

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return text(index.row());
}

void SearchResultsModel::clear()
{
    beginResetModel();
    // The blocks stay: the next search most likely needs as many again.
    m_textSize = 0;
    m_rows = 0;
    m_shown = 0;
    endResetModel();
}

char *SearchResultsModel::textBlock(qsizetype index)
{
    while (qsizetype(m_textBlocks.size()) <= index)
        m_textBlocks.emplace_back(allocateBlock());
    return m_textBlocks[size_t(index)].get();
}

SearchResultsModel::Row *SearchResultsModel::rowSlot(qsizetype row)
{
    constexpr qsizetype perBlock = kBlockBytes / qsizetype(sizeof(Row));
    const qsizetype index = row / perBlock;
    while (qsizetype(m_rowBlocks.size()) <= index)
        m_rowBlocks.emplace_back(allocateBlock());
    return reinterpret_cast<Row *>(m_rowBlocks[size_t(index)].get()) + row % perBlock;
}

const SearchResultsModel::Row &SearchResultsModel::rowAt(qsizetype row) const
{
    constexpr qsizetype perBlock = kBlockBytes / qsizetype(sizeof(Row));
    return reinterpret_cast<const Row *>(m_rowBlocks[size_t(row / perBlock)].get())[row % perBlock];
}

// A text may run over the end of one block into the next.
void SearchResultsModel::appendText(QByteArrayView bytes)
{
    const char *from = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const qsizetype offset = qsizetype(m_textSize % kBlockBytes);
        const qsizetype n = std::min(left, kBlockBytes - offset);
        std::memcpy(textBlock(qsizetype(m_textSize / kBlockBytes)) + offset, from, size_t(n));
        from += n;
        left -= n;
        m_textSize += n;
    }
}

void SearchResultsModel::append(QByteArrayView mirrorUtf8, QByteArrayView pathUtf8)
{
    // A view counts its rows in an int; the count of the search itself goes on.
    if (m_rows >= std::numeric_limits<int>::max())
        return;
    Row *row = rowSlot(m_rows);
    row->start = m_textSize;
    row->mirrorLength = quint32(mirrorUtf8.size());
    row->length = quint32(mirrorUtf8.size() + pathUtf8.size());
    appendText(mirrorUtf8);
    appendText(pathUtf8);
    ++m_rows;
}

void SearchResultsModel::publish()
{
    if (m_rows == m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, int(m_rows - 1));
    m_shown = int(m_rows);
    endInsertRows();
}

QString SearchResultsModel::decode(qint64 start, qsizetype length) const
{
    const qsizetype offset = qsizetype(start % kBlockBytes);
    const char *block = m_textBlocks[size_t(start / kBlockBytes)].get();
    if (offset + length <= kBlockBytes)
        return QString::fromUtf8(block + offset, length);
    QByteArray joined;
    joined.reserve(length);
    for (qint64 at = start; at < start + length;) {
        const qsizetype from = qsizetype(at % kBlockBytes);
        const qsizetype n = std::min<qint64>(start + length - at, kBlockBytes - from);
        joined.append(m_textBlocks[size_t(at / kBlockBytes)].get() + from, n);
        at += n;
    }
    return QString::fromUtf8(joined);
}

QString SearchResultsModel::text(int row) const
{
    if (row < 0 || row >= m_shown)
        return {};
    const Row &r = rowAt(row);
    return decode(r.start, r.length);
}

QString SearchResultsModel::mirrorName(int row) const
{
    if (row < 0 || row >= m_shown)
        return {};
    const Row &r = rowAt(row);
    return decode(r.start, r.mirrorLength);
}

} // namespace orvane
