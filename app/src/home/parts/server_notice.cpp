/*
 * Paints a notice that fades in and is then crossed by one shimmer. A single animation of 750 ms
 * drives both: its first 150 ms raise the opacity effect, the other 600 move m_sweep, which
 * paintEvent() reads. At the end the effect is removed and a still card remains.
 */
#include "src/home/parts/server_notice.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/shimmer.h"
#include "toolkit/squircle.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kFadeMs = 150;
// One sweep of the shimmer, quicker than a loading placeholder's: the page settles soon after.
constexpr int kSweepMs = 600;
} // namespace

ServerNotice::ServerNotice(const QString &message, QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 12, 15, 12);
    m_text = new TextLabel(message, fonts::text(14, 500), [] {
        return Theme::instance()->isDark() ? QColor::fromRgba(0xFFFFCDD2) : QColor::fromRgba(0xFFB71C1C);
    }, this);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    // One run: the fade over its first part, then a single sweep of the shimmer.
    const int total = kFadeMs + kSweepMs;
    m_animation->setDuration(total);
    m_animation->setStartValue(0.0);
    // The end value equals the duration and the default easing is linear, so the value is the
    // elapsed time in milliseconds.
    m_animation->setEndValue(qreal(total));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, opacity](const QVariant &v) {
        const qreal ms = v.toReal();
        m_fade = qMin(1.0, ms / kFadeMs);
        opacity->setOpacity(m_fade);
        // -1 keeps the shimmer off during the fade. At 450 ms the phase is (450 - 150) / 600 =
        // 0.5.
        m_sweep = ms <= kFadeMs ? -1 : (ms - kFadeMs) / kSweepMs;
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this, opacity] {
        m_sweep = -1;
        opacity->setOpacity(1);
        // This deletes the effect, so the captured pointer must not be used afterwards; starting
        // the animation again would do so. Without the effect, repaints no longer go through an
        // offscreen picture.
        setGraphicsEffect(nullptr);
        update();
    });
    m_animation->start();
}

QString ServerNotice::message() const { return m_text->fullText(); }

void ServerNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    const QPainterPath path = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    const QColor base = dark ? QColor::fromRgba(0xFF4A2426) : QColor::fromRgba(0xFFFFEBEE);
    p.fillPath(path, base);
    if (m_sweep >= 0 && m_sweep <= 1) {
        const QColor highlight = dark ? QColor::fromRgba(0xFF5E3033) : QColor::fromRgba(0xFFFFF8F8);
        shimmer::paintAt(&p, path, rect(), base, highlight, m_sweep);
    }
    p.setPen(QPen(dark ? QColor::fromRgba(0xFF7F3A3D) : QColor::fromRgba(0xFFFFCDD2), 1));
    p.drawPath(path);
}
