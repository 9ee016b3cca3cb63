#pragma once

#include <QAbstractListModel>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace orvane {

// The results of a search: each row is a mirror name followed by an entry path. Rows are kept
// as UTF-8, the form the search hands them over in, in large blocks that are kept for the next
// search, and decoded only when the view paints them.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultsModel)

public:
    explicit SearchResultsModel(QObject *parent = nullptr);
    ~SearchResultsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void clear();
    // Takes one result; the view sees it after the next publish().
    void append(QByteArrayView mirrorUtf8, QByteArrayView pathUtf8);
    // Shows every result taken since the last call, as one insertion.
    void publish();
    // Results taken but not shown yet.
    qsizetype pending() const { return m_rows - m_shown; }

    // The text of a shown row, and the mirror name it begins with.
    QString text(int row) const;
    QString mirrorName(int row) const;

private:
    struct Row
    {
        qint64 start = 0; // in the text blocks, counted across them
        quint32 length = 0;
        quint32 mirrorLength = 0;
    };
    struct Free
    {
        void operator()(char *block) const;
    };
    using Block = std::unique_ptr<char, Free>;

    char *textBlock(qsizetype index);
    Row *rowSlot(qsizetype row);
    const Row &rowAt(qsizetype row) const;
    void appendText(QByteArrayView bytes);
    QString decode(qint64 start, qsizetype length) const;

    std::vector<Block> m_textBlocks;
    std::vector<Block> m_rowBlocks;
    qint64 m_textSize = 0;
    qsizetype m_rows = 0;
    int m_shown = 0;
};

} // namespace orvane
