// The overlay layer of a window: modal dialogs and bottom sheets over a barrier, and one snack bar.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QVariantAnimation;
class QTimer;

struct OverlayRouteOptions
{
    enum class Transition { Fade, GrowFade, SlideUp };
    QColor barrierColor = QColor(0, 0, 0, 138);
    bool barrierDismissible = true;
    Qt::Alignment alignment = Qt::AlignCenter;
    QMargins insets = QMargins(20, 20, 20, 20);
    Transition transition = Transition::Fade;
    int durationMs = 150;
    // Sheets: the widest the body may be, the tallest share of the host it may take.
    int maxWidth = 0;
    bool scrollControlled = false;
    // Dialogs: once placed, the top edge stays and the body grows downwards, up to the window's
    // bottom (the body scrolls its content beyond).
    bool keepTop = false;
};

// One modal entry: a barrier over its host and the body placed on it.
class OverlayRoute : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Dialog, Sheet };

    QWidget *body() const { return m_body; }
    Kind kind() const { return m_kind; }
    const OverlayRouteOptions &options() const { return m_options; }
    bool isClosing() const { return m_closing; }
    bool isAnimating() const;

    // The control that takes the keyboard when the route opens (else its first Tab stop).
    void setDefaultFocus(QWidget *control);

    // Closes the route with `result`; a second call does nothing.
    void close(const QVariant &result = {});

    // The route that holds `widget`, or nullptr.
    static OverlayRoute *of(const QWidget *widget);

signals:
    void closed(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go round the route's own controls, never to the page behind it.
    bool focusNextPrevChild(bool next) override;

private:
    friend class Overlay;
    // The route's Tab stops in focus-chain order.
    QList<QWidget *> tabStops() const;
    void takeFocus();
    OverlayRoute(QWidget *host, QWidget *body, Kind kind, const OverlayRouteOptions &options);
    void start();
    QRect bodyTarget() const;
    void layoutBody();

    QPointer<QWidget> m_host;
    QWidget *m_body;
    Kind m_kind;
    OverlayRouteOptions m_options;
    QVariantAnimation *m_animation;
    qreal m_t = 1.0;
    QPixmap m_snapshot;
    bool m_closing = false;
    bool m_pressOnBarrier = false;
    int m_keptTop = -1;
    // The control that had the keyboard when the route opened; it gets it back at the close.
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_defaultFocus;
};

class Overlay : public QObject
{
    Q_OBJECT
public:
    // The overlay of the window `context` lives in (made on first use).
    static Overlay *of(const QWidget *context);

    // Shows `body` (taken over) as a modal dialog over the whole window.
    OverlayRoute *showDialog(QWidget *body, const OverlayRouteOptions &options);
    // Shows `body` as a modal bottom sheet on the window, or on the nearest navigator host of
    // `context` when `useRootNavigator` is false.
    OverlayRoute *showBottomSheet(const QWidget *context, QWidget *body, OverlayRouteOptions options,
                                  bool useRootNavigator = false);

    // The routes open on this window, oldest first.
    QList<OverlayRoute *> routes() const;
    OverlayRoute *topRoute() const;
    // Closes the newest route (the back key); false when none is open.
    bool popTopRoute(const QVariant &result = {});

    // Shows `bar` (taken over) along the bottom of the window, replacing the one shown.
    void showSnackBar(QWidget *bar, int durationMs = 4000);
    void hideCurrentSnackBar();
    QWidget *currentSnackBar() const { return m_snackBar; }

    // Marks `widget` as a page stack that bottom sheets may cover instead of the whole window.
    static void setNavigatorHost(QWidget *widget);

signals:
    void routesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Overlay(QWidget *window);
    OverlayRoute *push(QWidget *host, QWidget *body, OverlayRoute::Kind kind, const OverlayRouteOptions &options);
    void layoutSnackBar();
    void raiseRoutes();
    void raiseSnackBar();

    QWidget *m_window;
    QList<QPointer<OverlayRoute>> m_routes;
    QPointer<QWidget> m_snackBar;
    QTimer *m_snackTimer;
};
