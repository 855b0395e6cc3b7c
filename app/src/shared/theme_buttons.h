// The themed standard buttons of the app: flat text buttons and the on/off switch.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

// A flat button of text: grey (light theme) or translucent white (dark), size 16.
class TextButton : public QWidget
{
    Q_OBJECT
public:
    TextButton(const QString &text, std::function<void()> onPressed, std::optional<QColor> color = std::nullopt,
               QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const;
    // The text's size in pixels (16 unless set).
    void setFontSize(int size);
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_text;
    std::function<void()> m_onPressed;
    std::optional<QColor> m_color;
    int m_fontSize = 16;
    bool m_down = false;
};

// The on/off switch in the colours of the themes.
class AppSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit AppSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);
    void toggle();

    struct Colors
    {
        QColor thumb;
        QColor track;
        QColor outline;
    };
    static Colors colorsFor(bool dark, bool selected);
    // The 52 by 32 track with room around it for the focus ring.
    QSize sizeHint() const override { return QSize(58, 38); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    qreal m_position;
    QVariantAnimation *m_animation;
};
