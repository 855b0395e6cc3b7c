// Drives Qt's animations (QVariantAnimation, QPropertyAnimation) by hand, so a test can run
// every entrance, fade and slide to its end without waiting real time.
#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>

class ManualAnimations : public QAnimationDriver
{
public:
    // Takes over from Qt's own timer until destroyed.
    ManualAnimations() { install(); }
    ~ManualAnimations() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }

    // Moves animation time forward by `ms` in frames of 16 ms, as the real timer would.
    void step(int ms)
    {
        for (int step = 0; step < ms; step += kFrameMs) {
            m_elapsed += kFrameMs;
            advanceAnimation();
        }
    }

    static constexpr int kFrameMs = 16;

private:
    qint64 m_elapsed = 0;
};
