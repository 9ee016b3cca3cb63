#pragma once

#include "ui/formwindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QRadioButton;

namespace orvane {

class SearchResultsModel;

// Form3: finds entries by a wildcard pattern in all mirrors or the ones selected in the main
// window's list, and shows a result's place in the tree on a double-click.
class SearchWindow : public FormWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchWindow)

public:
    explicit SearchWindow(AppContext &app, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void search();
    void setSearching(bool searching);
    bool mirrorInScope(QStringView mirror) const;
    void showResult(const QModelIndex &index);

    QGroupBox *m_frame1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command3 = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QListView *m_list1 = nullptr;
    SearchResultsModel *m_results = nullptr;
    QPushButton *m_command2 = nullptr;
    bool m_searching = false;
};

} // namespace orvane
