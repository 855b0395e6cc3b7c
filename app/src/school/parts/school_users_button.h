// The school screen's app-bar button to the school's users: a group icon and the count.
#pragma once

#include <QWidget>

class SchoolUsersButton : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolUsersButton(qint64 usersCount, QWidget *parent = nullptr);
    QString countText() const { return m_count; }
    void press();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString m_count; // empty for 0
    bool m_hover = false;
};

QWidget *schoolUsersButton(long long usersCount);
