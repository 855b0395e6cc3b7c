// The period stepper of calendars and reports: arrows around a caption of the current period.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class IconButton;
class TextLabel;

enum class DateChangeControlType { day, week, month, year };
enum class DateChangeControlDarkVariant { dark };

namespace date_change {
// The date one step (or, for a long press, one large step) away. Days and weeks are counted as
// calendar days, so a daylight-saving change never moves the time of day.
QDateTime step(DateChangeControlType type, const QDateTime &date, int direction, bool large);
// The caption of the period that starts at `date`, in Russian.
QString caption(DateChangeControlType type, const QDateTime &date);
} // namespace date_change

class DateChangeControl : public QWidget
{
    Q_OBJECT
public:
    DateChangeControl(DateChangeControlType type, DateChangeControlDarkVariant darkVariant, const QDateTime &date,
                      std::function<void(const QDateTime &)> onChanged, qreal elevation = 0, QWidget *parent = nullptr);

    // The holder shows a new period by setting its date.
    void setDate(const QDateTime &date);
    QDateTime date() const { return m_date; }
    QString captionText() const;
    void updateValue(int direction, bool large);

    IconButton *leftArrow() const { return m_left; }
    IconButton *rightArrow() const { return m_right; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTheme();
    // A caption wider than its room (a week in a narrow dialog) takes a smaller font, never a cut.
    void fitCaption();
    DateChangeControlType m_type;
    DateChangeControlDarkVariant m_darkVariant;
    QDateTime m_date;
    std::function<void(const QDateTime &)> m_onChanged;
    qreal m_elevation;
    IconButton *m_left;
    IconButton *m_right;
    TextLabel *m_caption;
};
