// The driving-licence category chooser: a strip of categories over a picture card of the chosen one.
#pragma once

#include "src/classes/exam_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVariantAnimation;
class CategoryStripItem;
class KeyboardTap;
class CategoryCard;

class CategoryBlock : public QWidget
{
    Q_OBJECT
public:
    CategoryBlock(const ExamCategory &category, std::function<void(int)> onSelected, bool isLoading = false,
                  std::optional<int> solvedPercent = std::nullopt, std::optional<int> toSolve = std::nullopt,
                  QWidget *parent = nullptr);

    // The holder rebuilds the block with new values; changes of loading and percentage animate.
    void setValues(const ExamCategory &category, bool isLoading, std::optional<int> solvedPercent, std::optional<int> toSolve);

    // The entry shown in the card: the one of the category, else the first.
    const AppCategory &shownEntry() const;
    // The strip item drawn as chosen, or -1 when the category matches no entry.
    int selectedIndex() const;
    QList<CategoryStripItem *> stripItems() const { return m_items; }
    QScrollArea *strip() const { return m_strip; }
    CategoryCard *card() const { return m_card; }

    // Positions on the card's scale: -1 is the left end of the span, 1 the right end.
    static qreal vehicleAlignment(std::optional<int> solvedPercent, bool isLoading);
    static qreal tickAlignment(int tick) { return 0.05 * tick - 1; }
    static bool isTallTick(int tick) { return tick == 1 || tick == 40 || tick % 5 == 0; }
    // The labels of ticks 20 and 40.
    static QPair<QString, QString> scaleLabels(int toSolve);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyValues();
    ExamCategory m_category;
    std::function<void(int)> m_onSelected;
    bool m_isLoading;
    std::optional<int> m_solvedPercent;
    std::optional<int> m_toSolve;
    QScrollArea *m_strip;
    QList<CategoryStripItem *> m_items;
    CategoryCard *m_card;
};

class CategoryStripItem : public QWidget
{
    Q_OBJECT
public:
    CategoryStripItem(const AppCategory &entry, std::function<void()> onTap, QWidget *parent = nullptr);
    void setState(bool selected, bool loading);
    bool isSelected() const { return m_selected; }
    // Drawn in the accent colour (selected and not loading) rather than greyed.
    bool isHighlighted() const { return m_selected && !m_loading; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppCategory m_entry;
    std::function<void()> m_onTap;
    bool m_selected = false;
    bool m_loading = false;
    KeyboardTap *m_keys;
};

class CategoryCard : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryCard(QWidget *parent = nullptr);
    void setValues(const AppCategory &entry, bool isLoading, std::optional<int> solvedPercent, std::optional<int> toSolve,
                   bool animate);
    bool isSettled() const;
    qreal vehicleX() const { return m_vehicleX; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVariantAnimation *animation(int durationMs, QEasingCurve curve, qreal *target);
    void animateTo(QVariantAnimation *animation, qreal *value, qreal to, bool animate);

    AppCategory m_entry;
    bool m_loading = false;
    std::optional<int> m_solvedPercent;
    std::optional<int> m_toSolve;
    // 0 settled, 1 fully in the loading state, per layer.
    qreal m_background = 0, m_scale = 0, m_vehicleFade = 0, m_heading = 0, m_indicator = 0;
    qreal m_vehicleX = -1;
    QVariantAnimation *m_backgroundAnim, *m_scaleAnim, *m_vehicleFadeAnim, *m_headingAnim, *m_indicatorAnim, *m_vehicleAnim;
    bool m_first = true;
    class FrameTicker *m_ticker;
};
