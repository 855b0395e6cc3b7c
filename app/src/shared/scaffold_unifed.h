// The page frame of list screens: an app bar over a pull-to-refresh column at most 700 wide.
#pragma once

#include "toolkit/refresh_scroll_area.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class TextLabel;

// The bar at the top of a page: leading control, title, actions.
class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setTitleWidget(QWidget *widget);
    void setTitleSpacing(int spacing);
    // Narrow pages centre their title.
    void setCenterTitle(bool center);
    // A control before the title; without one the bar shows a back arrow whenever the router
    // can go back from the page. nullptr restores that.
    void setLeading(QWidget *leading);
    // false: no automatic back arrow, for pages the user must not leave by going back.
    void setBackArrowAllowed(bool allowed);
    void setActions(QList<QWidget *> actions);
    QString title() const;
    static constexpr int kHeight = 56;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeLeading(QWidget *leading);
    void orderTabStops();
    QHBoxLayout *m_row;
    bool m_automaticLeading = true;
    bool m_backArrowAllowed = true;
    QWidget *m_leading = nullptr;
    QWidget *m_titleWidget;
    TextLabel *m_title;
    QWidget *m_actions = nullptr;
};

struct ScaffoldUnifedOptions
{
    QList<QWidget *> actions;
    QWidget *bottomNavigationBar = nullptr;
    bool disablePadding = false;
    QWidget *footer = nullptr;
    std::function<void()> onLoading;
    std::function<void()> onRefresh;
    bool reverse = false;
    // A header that says what the pull does, in place of the round mark.
    std::optional<RefreshHeaderTexts> header;
    std::optional<int> titleSpacing;
    QWidget *titleWidget = nullptr;
};

class ScaffoldUnifed : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxColumnWidth = 700;

    ScaffoldUnifed(QList<QWidget *> children, RefreshController *refreshController, const QString &title,
                   ScaffoldUnifedOptions options = {}, QWidget *parent = nullptr);

    // Replaces the children of the column (the old ones are deleted).
    void setChildren(QList<QWidget *> children);
    QList<QWidget *> children() const { return m_children; }

    AppBar *appBar() const { return m_appBar; }
    RefreshScrollArea *scrollArea() const { return m_scroll; }
    // The centred column holding the children.
    QWidget *column() const { return m_column; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateColumn();

    ScaffoldUnifedOptions m_options;
    AppBar *m_appBar;
    RefreshScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    QList<QWidget *> m_children;
};
