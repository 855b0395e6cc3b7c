// The application's push button: filled or outlined, with icon, busy and disabled states and an
// optional confirmation step.
#pragma once

#include "src/shared/icons.h"

#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <optional>

class FrameTicker;
class LongPress;
class OverlayRoute;

struct PrimaryButtonOptions
{
    QString title;
    int titleSize = 16;
    int titleWeight = 400;
    IconData icon;
    bool iconAfter = false;
    int iconWeight = 400;
    bool fillIcon = false;
    bool fill = true;
    QColor color = QColor::fromRgba(0xFF0098B8);
    std::optional<QColor> textColor;
    std::optional<QColor> borderColor;
    std::function<QPainterPath(const QRectF &)> shape;
    qreal defaultRadius = 12;
    std::optional<int> width;
    std::optional<int> height;
    bool isEnabled = true;
    bool isLoading = false;
    std::function<void()> onLongPress;
    QString confirmationButtonText; // null: no confirmation step
    QString confirmationAlertTitle;
    QString confirmationAlertText;
    std::function<QWidget *()> confirmateionAlertChild;
    std::optional<QColor> confirmationButtonColor;
};

class PrimaryButton : public QWidget
{
    Q_OBJECT
public:
    explicit PrimaryButton(std::function<void()> onPressed, PrimaryButtonOptions options = {}, QWidget *parent = nullptr);

    const PrimaryButtonOptions &options() const { return m_options; }
    void setOptions(PrimaryButtonOptions options);
    void setOnPressed(std::function<void()> onPressed) { m_onPressed = std::move(onPressed); }
    void setTitle(const QString &title);
    void setIcon(IconData icon);
    void setIsLoading(bool loading);
    void setIsEnabled(bool enabled);
    void setColor(const QColor &color);

    // Usable: enabled and not busy.
    bool isUsable() const { return m_options.isEnabled && !m_options.isLoading; }

    // What a press does: nothing, the action, or the confirmation dialog first.
    void press();
    // Opens the confirmation dialog; the action runs only when the user confirms.
    OverlayRoute *confim();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void applyOptions();
    QPainterPath shapePath() const;
    QColor foreground(bool forIcon) const;
    int contentWidth() const;

    std::function<void()> m_onPressed;
    PrimaryButtonOptions m_options;
    LongPress *m_longPress;
    FrameTicker *m_ticker;
    bool m_down = false;
    bool m_hover = false;
};
