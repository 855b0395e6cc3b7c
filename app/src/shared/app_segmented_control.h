// A bar of equal segments with a highlight that slides to the chosen one.
#pragma once

#include "src/shared/icons.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

struct AppSegmentedControlItem
{
    IconData icon;
    QString title;
    QVariant value; // invalid: the segment reports its position
};

class AppSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    AppSegmentedControl(QList<AppSegmentedControlItem> items, std::function<void(const QVariant &)> onChanged,
                        std::optional<int> initialIndex = std::nullopt, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    const QList<AppSegmentedControlItem> &items() const { return m_items; }
    QRect segmentRect(int index) const;
    // What a tap on segment `index` does.
    void tap(int index);
    // The segment the keyboard is on: Left and Right move it, Enter and Space choose it.
    int focusedIndex() const { return m_focused; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<AppSegmentedControlItem> m_items;
    std::function<void(const QVariant &)> m_onChanged;
    int m_selected = 0;
    int m_focused = 0;
    qreal m_highlight = 0; // position of the highlight, in segments
    QVariantAnimation *m_animation;
};
