// The status badge of an inner exam: a pill with an icon and a short text.
#pragma once

#include "src/classes/exam_records.h"

#include <QColor>
#include <QWidget>

struct ExamBadge
{
    char32_t icon = 0;
    QString text;
    QColor color;
    bool operator==(const ExamBadge &) const = default;
};

namespace exam_badge {
inline const QColor green = QColor::fromRgba(0xFF4CAF50);
inline const QColor red = QColor::fromRgba(0xFFF44336);
inline const QColor grey = QColor::fromRgba(0xFF9E9E9E);
inline const QColor orange = QColor::fromRgba(0xFFFF9800);
inline const QColor blue = QColor::fromRgba(0xFF0098B8);
} // namespace exam_badge

// The result decides first, then the current state.
ExamBadge getExamBadge(const InnerExam &exam);

class ExamBadgeView : public QWidget
{
    Q_OBJECT
public:
    explicit ExamBadgeView(const ExamBadge &badge, QWidget *parent = nullptr);
    const ExamBadge &badge() const { return m_badge; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ExamBadge m_badge;
};
