// Rows the profile's cards, sheets and dialogs are made of: a pressable row and the dialog
// entry (leading picture, text, trailing icon).
#pragma once

#include "src/shared/icons.h"
#include "src/shared/tap_area.h"

#include <QWidget>
#include <functional>

class TextLabel;

// A row that reacts to a click (or Enter) when it has an action.
class ProfileTapRow : public TapArea
{
    Q_OBJECT
public:
    explicit ProfileTapRow(std::function<void()> onTap = {}, QWidget *parent = nullptr);
    // Without an action the row is plain: no hand cursor, no focus.
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return isTapEnabled(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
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
