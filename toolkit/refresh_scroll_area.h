// A vertical scroll area with pull-to-refresh at the top (mouse drag, wheel, F5) and load-more at
// the end; the caller's controller reports when each has finished.
#pragma once

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class QLabel;
class QTimer;

class RefreshController : public QObject
{
    Q_OBJECT
public:
    enum class LoadState { Idle, Loading, NoMore, Failed };
    explicit RefreshController(QObject *parent = nullptr) : QObject(parent) {}

    bool isRefreshing() const { return m_refreshing; }
    LoadState loadState() const { return m_load; }

    // Starts a refresh as a pull would (nothing while one runs).
    void requestRefresh();
    void refreshCompleted();
    void refreshFailed();
    void loadComplete();
    void loadNoData();
    void loadFailed();
    void resetNoData();

    // Used by the scroll area.
    void beginRefresh();
    void beginLoading();

signals:
    void refreshRequested();
    void stateChanged();

private:
    bool m_refreshing = false;
    LoadState m_load = LoadState::Idle;
};

class RefreshScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kTriggerDistance = 80;

    explicit RefreshScrollArea(RefreshController *controller, QWidget *parent = nullptr);

    // Pulling is possible only with an onRefresh, loading more only with an onLoading.
    void setOnRefresh(std::function<void()> onRefresh);
    void setOnLoading(std::function<void()> onLoading);
    bool canRefresh() const { return bool(m_onRefresh); }
    bool canLoadMore() const { return bool(m_onLoading); }
    // The content: it is placed above the load-more footer.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Replaces the standard footer (nullptr restores it).
    void setFooter(QWidget *footer);
    QWidget *footer() const;
    void setReverse(bool reverse);
    void setIndicatorColors(const QColor &background, const QColor &arc);
    void setFooterColor(const QColor &color);

    // What a pull past the trigger distance does.
    void triggerRefresh();
    // The pull shown now (0 when idle), for drawing and tests.
    qreal pullDistance() const { return m_pull; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setPull(qreal pull);
    void releasePull();
    void maybeLoadMore();
    void updateFooter();
    void placeIndicator();

    RefreshController *m_controller;
    std::function<void()> m_onRefresh;
    std::function<void()> m_onLoading;
    QWidget *m_container;
    QWidget *m_content = nullptr;
    QWidget *m_standardFooter;
    QLabel *m_footerLabel;
    QPointer<QWidget> m_customFooter;
    QWidget *m_indicator;
    QTimer *m_wheelRelease;
    qreal m_pull = 0;
    bool m_dragging = false;
    bool m_dragPulled = false;
    QPointF m_dragStart;
    bool m_reverse = false;
    QColor m_footerColor = QColor(128, 128, 128);
};
