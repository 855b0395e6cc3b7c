// The red card around a notice: the copy dialog's notices and the monthly summary's failure.
#pragma once

#include <QWidget>

class ErrorBlock : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorBlock(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_child;
};
