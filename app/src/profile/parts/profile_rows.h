// Rows the profile's cards, sheets and dialogs are made of: a pressable row and the dialog
// entry (leading picture, text, trailing icon).
#pragma once

#include "src/shared/icons.h"

#include <QWidget>
#include <functional>

class TextLabel;

// A row that reacts to a click (or Enter) when it has an action.
class ProfileTapRow : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileTapRow(std::function<void()> onTap = {}, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(m_onTap); }
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_keyboardFocus = false;
    bool m_hover = false;
    bool m_down = false;
};

// One entry of a dialog list: an optional leading picture, the title and an icon at its end.
class ProfileModalEntry : public ProfileTapRow
{
    Q_OBJECT
public:
    ProfileModalEntry(QWidget *leading, const QString &title, std::function<QColor()> color, IconData trailing,
                      std::function<void()> onTap, QWidget *parent = nullptr);
    QString title() const;
    TextLabel *titleLabel() const { return m_title; }

private:
    TextLabel *m_title;
};

// Fades `widget` in from transparent, starting `delayMs` after the call.
void profileFadeIn(QWidget *widget, int delayMs, int durationMs = 300);
