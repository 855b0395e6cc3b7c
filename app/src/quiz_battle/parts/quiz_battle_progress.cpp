/*
 * Draws two cars whose places along a strip show how far the player and the rival have got. Counts
 * become a percentage, then a position from −1 to +1. One animation running from 0 to 1 serves
 * both cars: each has a start and a target, and the shown position is mixed from them at paint
 * time. The car images are rendered from SVG on first use and kept until the theme switches
 * between light and dark.
 */
#include "src/quiz_battle/parts/quiz_battle_progress.h"

#include "src/classes/classes.h"
#include "src/shared/icons.h"
#include "src/shared/theme.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr int kInset = 20;
constexpr int kUserHeight = 50;
constexpr int kEnemyHeight = 46;
} // namespace

// With 8 statements and 3 answered, 100 / 2.667 is 37.5, cut to 37, which carX turns into −0.26.
// The guard also keeps a zero out of the divisions.
int QuizBattleProgress::percentage(int count, int answered)
{
    if (count < 1 || answered < 1)
        return 0;
    return int(std::trunc(100.0 / (double(count) / double(answered))));
}

double QuizBattleProgress::carX(int percentage) { return 0.01 * percentage * 2 - 1; }

QuizBattleProgress::QuizBattleProgress(int count, int userProgress, int enemyProgress, QWidget *parent)
    : QWidget(parent), m_count(count), m_userProgress(userProgress), m_enemyProgress(enemyProgress)
{
    setObjectName(QStringLiteral("quizBattleProgress"));
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(500);
    m_slide->setEasingCurve(QEasingCurve::InOutQuint);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Start and target are equal at first, so the cars appear in place without sliding.
    m_userFrom = m_userTarget = carX(percentage(count, userProgress));
    m_enemyFrom = m_enemyTarget = carX(percentage(count, enemyProgress));
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void QuizBattleProgress::setValues(int count, int userProgress, int enemyProgress)
{
    if (count == m_count && userProgress == m_userProgress && enemyProgress == m_enemyProgress)
        return;
    // The shown places must be read before the targets change and the slide restarts. A slide cut
    // short then goes on from where the cars are instead of jumping.
    m_userFrom = shownUserX();
    m_enemyFrom = shownEnemyX();
    m_count = count;
    m_userProgress = userProgress;
    m_enemyProgress = enemyProgress;
    m_userTarget = carX(percentage(count, userProgress));
    m_enemyTarget = carX(percentage(count, enemyProgress));
    // start() does nothing on a running animation, so it has to be stopped first.
    m_slide->stop();
    m_slide->start();
}

double QuizBattleProgress::shownUserX() const
{
    // Before the first slide the time is 0 and nothing runs, so the target itself is used; after a
    // finished slide the value stays at 1.
    const double t = m_slide->state() == QAbstractAnimation::Running || m_slide->currentTime() > 0 ? m_slide->currentValue().toDouble() : 1.0;
    return m_userFrom + (m_userTarget - m_userFrom) * t;
}

double QuizBattleProgress::shownEnemyX() const
{
    const double t = m_slide->state() == QAbstractAnimation::Running || m_slide->currentTime() > 0 ? m_slide->currentValue().toDouble() : 1.0;
    return m_enemyFrom + (m_enemyTarget - m_enemyFrom) * t;
}

void QuizBattleProgress::setSlideTime(int ms)
{
    m_slide->setCurrentTime(ms);
    update();
}

const QImage &QuizBattleProgress::car(int height, bool grey)
{
    const bool dark = Theme::of(this)->isDark();
    if (dark != m_carsDark) {
        m_userCar = QImage();
        m_enemyCar = QImage();
        m_carsDark = dark;
    }
    // The cache does not record the height, so each variant must be requested with one fixed
    // height, as paintEvent does.
    QImage &cached = grey ? m_enemyCar : m_userCar;
    const qreal dpr = devicePixelRatioF();
    if (cached.isNull()) {
        QSvgRenderer svg(Icons::asset(dark ? QStringLiteral("car-right-dark.svg") : QStringLiteral("car-right.svg")));
        const QSizeF natural = svg.defaultSize().isEmpty() ? QSizeF(2, 1) : QSizeF(svg.defaultSize());
        // Sized in device pixels: height 50 at ratio 2 with a 2 : 1 drawing gives 200 × 100, which
        // the ratio set below makes 100 × 50 again.
        const QSize size(qRound(height * natural.width() / natural.height() * dpr), qRound(height * dpr));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        p.end();
        cached = grey ? greyscale().apply(image) : image;
        cached.setDevicePixelRatio(dpr);
    }
    return cached;
}

void QuizBattleProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto place = [&](const QImage &image, double x) {
        const QSizeF size = image.deviceIndependentSize();
        // The room a car can travel. In a strip of 400 a car 100 wide has 260, so −0.26 puts it at
        // 20 + 0.37 × 260 = 116.2.
        const double free = width() - 2 * kInset - size.width();
        const QPointF at(kInset + (x + 1) / 2 * free, height() - size.height());
        p.drawImage(at, image);
    };
    // The rival is drawn first and fainter, so the player's car stays on top where they overlap.
    p.setOpacity(0.6);
    place(car(kEnemyHeight, true), shownEnemyX());
    p.setOpacity(1.0);
    place(car(kUserHeight, false), shownUserX());
}
