/*
 * Turns the state of an inner exam into a small coloured pill. getExamBadge() picks the icon, text
 * and colour, and ExamBadgeView fixes its size from them once and paints them.
 */
#include "src/inner_exams/parts/exam_badge.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"

#include <QPainter>

namespace {
constexpr char32_t kCheck = 0xE5CA;
constexpr char32_t kBlock = 0xE14B;
constexpr char32_t kSquare = 0xEB36;
constexpr char32_t kTimer = 0xE425;
constexpr char32_t kTimerOff = 0xE426;
constexpr char32_t kPlay = 0xE037;
} // namespace

ExamBadge getExamBadge(const InnerExam &exam)
{
    using namespace exam_badge;
    // A stored result hides the current state altogether, even when its status is unknown and
    // gives the grey badge without text.
    if (exam.userResult) {
        if (exam.userResult->status == QLatin1String("success"))
            return {kCheck, QStringLiteral("Сдано"), green};
        if (exam.userResult->status == QLatin1String("fail"))
            return {kBlock, QStringLiteral("Не сдано"), red};
        return {kSquare, QString(), grey};
    }
    if (exam.currentState == QLatin1String("not_started"))
        return {kTimer, QStringLiteral("Не началось"), orange};
    if (exam.currentState == QLatin1String("finished_no_result"))
        return {kTimerOff, QStringLiteral("Срок истек, не сдано!"), red};
    if (exam.currentState == QLatin1String("ongoing"))
        return {kPlay, QStringLiteral("Идет экзамен"), blue};
    return {kSquare, QString(), grey};
}

ExamBadgeView::ExamBadgeView(const ExamBadge &badge, QWidget *parent) : QWidget(parent), m_badge(badge)
{
    setFixedSize(sizeHint());
}

QSize ExamBadgeView::sizeHint() const
{
    // The extra 4 is the gap between icon and text. A text 50 wide gives 8 + 14 + 54 + 8 = 84;
    // without text the pill is 30 wide. The font must match the one in paintEvent().
    const int text = m_badge.text.isEmpty() ? 0 : QFontMetrics(fonts::text(11, 600)).horizontalAdvance(m_badge.text) + 4;
    return QSize(8 + 14 + text + 8, 18);
}

void ExamBadgeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_badge.color);
    p.drawRoundedRect(QRectF(rect()), 9, 9);
    Icons::paint(&p, QRectF(8, 2, 14, 14), Icons::rounded(m_badge.icon), 14, Qt::white);
    if (!m_badge.text.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(fonts::text(11, 600));
        // The text starts at 26, after the 8 margin, the 14 icon and the 4 gap.
        p.drawText(QRect(26, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, m_badge.text);
    }
}
