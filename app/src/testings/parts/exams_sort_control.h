// The sort row of the themes and tickets list: by order, by success, by answers.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class ExamsSortButton;

class ExamsSortControl : public QWidget
{
    Q_OBJECT
public:
    using OnChange = std::function<void(const QString &order, const QString &field)>;

    ExamsSortControl(bool isLoading, OnChange onChange, const QString &order, const QString &field, QWidget *parent = nullptr);

    // The order a tap on `tapped` chooses: the active field flips, another one starts ascending.
    static QString nextOrder(const QString &field, const QString &order, const QString &tapped);

    // Taps the button of `field` ("base", "success" or "count").
    void tap(const QString &field);
    QList<ExamsSortButton *> buttons() const { return m_buttons; }

private:
    OnChange m_onChange;
    QString m_order;
    QString m_field;
    QList<ExamsSortButton *> m_buttons;
};

class ExamsSortButton : public QWidget
{
    Q_OBJECT
public:
    ExamsSortButton(const QString &label, const QString &field, bool active, bool usable, bool ascending, bool busy,
                    std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QString field() const { return m_field; }
    bool isActive() const { return m_active; }
    bool isUsable() const { return m_usable; }
    // "asc" (upside down), "desc", "both" (the up-down mark), "busy" or "" (none).
    QString markKind() const;
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    QString m_field;
    bool m_active;
    bool m_usable;
    bool m_ascending;
    bool m_busy;
    std::function<void()> m_onTap;
};
