// A developer page with a grid of 25 by 15 tappable cells ("/perf").
#pragma once

#include <QWidget>

class PerformanceTest : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 15;
    explicit PerformanceTest(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_grid = nullptr;
};
