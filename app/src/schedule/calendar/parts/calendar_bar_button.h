// A white app-bar button of the calendars: an icon, an optional badge and an optional caption.
#pragma once

#include "src/shared/icons.h"
#include "src/shared/tap_area.h"

#include <QWidget>
#include <functional>

class CalendarBarButton : public TapArea
{
    Q_OBJECT
public:
    CalendarBarButton(IconData icon, const QString &caption, std::function<void()> onPressed, QWidget *parent = nullptr);

    void setCaptionShown(bool shown);
    bool captionShown() const { return m_captionShown; }
    QString caption() const { return m_caption; }
    // 0 hides the badge.
    void setBadge(int count);
    int badge() const { return m_badge; }
    void press();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    IconData m_icon;
    QString m_caption;
    std::function<void()> m_onPressed;
    bool m_captionShown = false;
    int m_badge = 0;
};
