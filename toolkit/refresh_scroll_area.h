// A vertical scroll area with pull-to-refresh at the top (mouse drag, wheel, F5) and load-more at
// the end; the caller's controller reports when each has finished. Reversed, the two ends swap:
// the content sits at the bottom and keeps its distance from it, the pull is at the bottom edge
// and the load-more area at the top.
#pragma once

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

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
    // Whether the last refresh ended with refreshFailed().
    bool lastRefreshFailed() const { return m_failed; }
    void loadComplete();
    void loadNoData();

    // Used by the scroll area.
    void beginRefresh();
    void beginLoading();

signals:
    void refreshRequested();
    void stateChanged();

private:
    bool m_refreshing = false;
    bool m_failed = false;
    LoadState m_load = LoadState::Idle;
};

// The texts of a header that says what a pull does, in place of the round mark.
struct RefreshHeaderTexts
{
    QString pull;       // at rest
    QString armed;      // a release would refresh
    QString refreshing;
    QString done;       // held `resultMs` after the refresh ends
    QString failed;     // likewise after a failed one
    int resultMs = 600;
};

class SourceTimer;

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
    bool isReverse() const { return m_reverse; }
    void setHeaderTexts(const RefreshHeaderTexts &texts);
    // The header's text now (empty while it is hidden or without header texts), for tests.
    QString headerText() const;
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
    bool atRefreshEdge() const;
    bool atLoadingEdge() const;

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
    int m_fromBottom = 0; // reversed: the distance of the view from the end
    std::optional<RefreshHeaderTexts> m_headerTexts;
    QWidget *m_textHeader = nullptr;
    SourceTimer *m_resultTimer = nullptr;
    bool m_wasRefreshing = false;
    QString m_result; // "done" or "failed" text while it is held
    QColor m_footerColor = QColor(128, 128, 128);
};
