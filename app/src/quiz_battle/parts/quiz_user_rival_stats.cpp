/*
 * Paints two scores as one rounded bar whose green-to-orange blend, placed once at construction,
 * lies further right the larger the player's share is.
 */
#include "src/quiz_battle/parts/quiz_user_rival_stats.h"

#include "src/shared/fonts.h"
#include "toolkit/squircle.h"

#include <QLinearGradient>
#include <QPainter>

std::array<double, 2> QuizUserRivalStats::stopsFor(qint64 u, qint64 e)
{
    if (u == e)
        return {0.0, 1.0};
    // Scores 3 and 1 give {0.75, 1.0}: solid green up to 75%, then the blend. With e at 0 the
    // quotient would be 1.0 and the orange stop would replace the green one, hence 0.99.
    if (u > e)
        return e <= 0 ? std::array<double, 2>{0.99, 1.0} : std::array<double, 2>{double(u) / double(u + e), 1.0};
    // The mirror case: 1 and 3 give {0.0, 0.25}, so the blend ends at a quarter and the rest is
    // orange.
    return u <= 0 ? std::array<double, 2>{0.0, 0.01} : std::array<double, 2>{0.0, 1.0 - double(e) / double(u + e)};
}

QuizUserRivalStats::QuizUserRivalStats(qint64 userScore, qint64 enemyScore, QWidget *parent)
    : QWidget(parent), m_userScore(userScore), m_enemyScore(enemyScore), m_stops(stopsFor(userScore, enemyScore))
{
    setObjectName(QStringLiteral("quizUserRivalStats"));
    setMinimumHeight(30);
}

void QuizUserRivalStats::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(m_stops[0], QColor::fromRgba(0xFF66BB6A));
    gradient.setColorAt(m_stops[1], QColor::fromRgba(0xFFFFA726));
    p.fillPath(squircle::path(r, 10, 1.0), gradient);
    p.setPen(Qt::white);
    p.setFont(fonts::text(14, 700));
    p.drawText(r.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::number(m_userScore));
    p.drawText(r.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight, QString::number(m_enemyScore));
}
