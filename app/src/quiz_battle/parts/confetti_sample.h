// The confetti that bursts behind the winner's picture: our own particle system, one timer and
// one painter, playing once for 3 s.
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <random>

class SourceTimer;

class ConfettiSample : public QWidget
{
    Q_OBJECT
public:
    struct Particle
    {
        QPointF position;   // from the blast's origin
        QPointF velocity;   // per frame
        QSizeF size;
        QColor color;
        qreal angle = 0;    // degrees
        qreal spin = 0;     // degrees per frame
    };

    static constexpr int kDurationMs = 3000;
    static constexpr int kFrameMs = 16;
    static constexpr double kEmissionFrequency = 0.02;
    static constexpr int kParticlesPerEmission = 20;
    static constexpr double kGravity = 0.2;
    static constexpr double kMinBlastForce = 5;
    static constexpr double kMaxBlastForce = 20;
    static constexpr double kDrag = 0.05;

    // Starts at once. The widget is the area the particles fly in; the blast leaves its centre.
    explicit ConfettiSample(QWidget *parent = nullptr, quint32 seed = std::random_device{}());

    // A five-pointed star of outer radius w / 2 and inner radius w / 5 centred at (w / 2, w / 2).
    static QPainterPath drawStar(const QSizeF &size);

    // One frame of the system: emission while playing, then motion.
    void step();
    bool isPlaying() const { return m_elapsedMs < kDurationMs; }
    bool isRunning() const;
    const QList<Particle> &particles() const { return m_particles; }
    // Benchmarks: `count` particles in flight at once.
    void fill(int count);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void emitParticles();

    std::mt19937 m_random;
    SourceTimer *m_timer;
    int m_elapsedMs = 0;
    QList<Particle> m_particles;
};
