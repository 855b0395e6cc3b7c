/*
 * Simulates and paints a burst of falling stars. The constructor emits the first 20 and starts the
 * timer, and each tick runs step and then a repaint. For the first 3000 ms step may add further
 * bursts; after that it just moves what is left and stops the timer once nothing remains.
 * Positions are kept relative to the widget's centre, so a resize carries the whole swarm along.
 */
#include "src/quiz_battle/parts/confetti_sample.h"

#include "toolkit/timer_source.h"

#include <QPainter>
#include <cmath>

namespace {
const QColor kColors[] = {QColor::fromRgba(0xFFFF9800), QColor::fromRgba(0xFFFFCC80), QColor::fromRgba(0xFFFFA726),
                          QColor::fromRgba(0xFFFB8C00)};
// Comes to 0.5. With 5 % drag a fall levels off at 10 px per frame, where 10 × 0.95 + 0.5 is 10
// again.
constexpr double kGravityPerFrame = ConfettiSample::kGravity * 2.5; // px per frame²
} // namespace

ConfettiSample::ConfettiSample(QWidget *parent, quint32 seed) : QWidget(parent), m_random(seed)
{
    setObjectName(QStringLiteral("confettiSample"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = TimerSource::periodic(kFrameMs, this);
    connect(m_timer, &SourceTimer::timeout, this, [this] {
        step();
        update();
    });
    emitParticles();
    m_timer->start();
}

QPainterPath ConfettiSample::drawStar(const QSizeF &size)
{
    const double w = size.width();
    const double r = w / 2;
    const double inner = r / 2.5;
    const double step = 2 * M_PI / 5;
    QPainterPath path;
    path.moveTo(w, r);
    // The small tolerance stops rounding in the summed angle from adding a sixth point.
    for (double a = 0; a < 2 * M_PI - 1e-9; a += step) {
        path.lineTo(r + r * std::cos(a), r + r * std::sin(a));
        path.lineTo(r + inner * std::cos(a + M_PI / 5), r + inner * std::sin(a + M_PI / 5));
    }
    path.closeSubpath();
    return path;
}

bool ConfettiSample::isRunning() const { return m_timer->isActive(); }

void ConfettiSample::emitParticles()
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < kParticlesPerEmission; ++i) {
        const double angle = unit(m_random) * 2 * M_PI; // every direction
        const double force = kMinBlastForce + unit(m_random) * (kMaxBlastForce - kMinBlastForce);
        const double t = unit(m_random);
        Particle particle;
        particle.velocity = QPointF(std::cos(angle) * force, std::sin(angle) * force);
        // One random t sets both sides, so the shape stays 2 : 1, such as 25 × 12.5 for 0.5.
        particle.size = QSizeF(20 + 10 * t, 10 + 5 * t);
        // The bounds are inclusive and must follow the size of kColors.
        particle.color = kColors[std::uniform_int_distribution<int>(0, 3)(m_random)];
        particle.angle = unit(m_random) * 360;
        particle.spin = (unit(m_random) - 0.5) * 20;
        m_particles.append(particle);
    }
}

void ConfettiSample::step()
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Emission lasts 188 steps, as 187 × 16 is 2992; at a chance of 0.02 that is about four extra
    // bursts.
    if (isPlaying()) {
        m_elapsedMs += kFrameMs;
        if (unit(m_random) < kEmissionFrequency)
            emitParticles();
    }
    const double limit = std::max(width(), height()) + 400.0;
    for (Particle &p : m_particles) {
        p.velocity *= 1.0 - kDrag;
        p.velocity.ry() += kGravityPerFrame;
        p.position += p.velocity;
        p.angle += p.spin;
    }
    // Stars above the widget are kept, since gravity brings them back.
    m_particles.removeIf([limit](const Particle &p) { return std::abs(p.position.x()) > limit || p.position.y() > limit; });
    if (!isPlaying() && m_particles.isEmpty())
        m_timer->stop();
}

void ConfettiSample::fill(int count)
{
    // Grows in bursts of 20, so a request for 50 gives 60.
    while (m_particles.size() < count)
        emitParticles();
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (Particle &p : m_particles)
        p.position = QPointF(unit(m_random) * width() / 2, unit(m_random) * height() / 2);
}

void ConfettiSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF origin = QRectF(rect()).center();
    for (const Particle &particle : std::as_const(m_particles)) {
        p.save();
        p.translate(origin + particle.position);
        p.rotate(particle.angle);
        // The star is drawn in a square of its width and squashed to its height here, which is why
        // the shift below uses the width twice.
        p.scale(1.0, particle.size.height() / particle.size.width());
        p.translate(-particle.size.width() / 2, -particle.size.width() / 2);
        p.setBrush(particle.color);
        p.drawPath(drawStar(particle.size));
        p.restore();
    }
}
