// A list row with a title that opens and closes the content under it.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class QVariantAnimation;

class ExpandableTile : public QWidget
{
    Q_OBJECT
public:
    // `content` is made on the first opening, so closed tiles of a long list cost nothing.
    ExpandableTile(const QString &title, std::function<QWidget *()> content, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget *content() const { return m_content; }

    void setTitleColor(const QColor &color);

signals:
    void expandedChanged(bool expanded);

private:
    class Header;

    QString m_title;
    std::function<QWidget *()> m_factory;
    Header *m_header = nullptr;
    QWidget *m_clip = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_clipLayout = nullptr;
    QVariantAnimation *m_animation = nullptr;
    bool m_expanded = false;
};
