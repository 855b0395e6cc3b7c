// The card of the chapter screens: rows over 1-pixel dividers; rounded with a thin border on
// wide windows, edge to edge and square on narrow ones.
#pragma once

#include "src/shared/tap_area.h"

#include <QWidget>

class QVBoxLayout;

class ChapterCard : public QWidget
{
    Q_OBJECT
public:
    // `framed` false: the rows alone, with no background of their own (the chapter pop-ups).
    explicit ChapterCard(bool framed = true, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    int rowCount() const { return m_rows; }
    // Rounded and bordered: the card is as wide as the column's 700-pixel maximum.
    bool isRounded() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    bool m_framed;
    int m_rows = 0;
};

// The column of a chapter screen: 20 pixels above and below on wide windows, none on narrow.
class ChapterColumn : public QWidget
{
    Q_OBJECT
public:
    explicit ChapterColumn(QWidget *parent = nullptr);
    QVBoxLayout *column() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout;
};

// A pressable row of a chapter list.
class ChapterRow : public TapArea
{
    Q_OBJECT
public:
    explicit ChapterRow(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};
