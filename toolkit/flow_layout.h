// Lays widgets out in rows that wrap at the available width, like text.
#pragma once

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 0, int runSpacing = 0);
    ~FlowLayout() override;

    void setSpacing(int spacing) override { m_spacing = spacing; invalidate(); }
    int spacing() const override { return m_spacing; }
    void setRunSpacing(int spacing) { m_runSpacing = spacing; invalidate(); }
    int runSpacing() const { return m_runSpacing; }
    // Every item of a row as tall as the row's tallest (tiles of a grid).
    void setEqualRowHeights(bool equal) { m_equalRowHeights = equal; invalidate(); }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_runSpacing;
    bool m_equalRowHeights = false;
};
