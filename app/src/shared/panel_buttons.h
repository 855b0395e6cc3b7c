// Menu tiles and section headings: PanelButtonM (wide tile), PanelButtonP (library tile), PanelTitle.
#pragma once

#include "src/classes/exam_records.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class KeyboardTap;
class NetworkImage;
class QHBoxLayout;
class QVBoxLayout;
class TextLabel;

struct PanelButtonMOptions
{
    QString subtitle;
    QWidget *subtitleWidget = nullptr;
    int titleMaxLines = 1;
    QString icon; // SVG under assets/icons ("assets/icons/x.svg" or "x.svg")
    std::optional<QString> networkImage;
    std::optional<QString> backgroundImage;
    QWidget *leadingWidget = nullptr;
    std::optional<ExamThemeStats> stats;
    std::optional<double> progress;
    QWidget *trailing = nullptr;
    QString route;
    std::function<void()> onTap;
    std::function<void()> onRouteBack;
    bool enabled = true;
    bool useSoftDark = false;
};

class PanelButtonM : public QWidget
{
    Q_OBJECT
public:
    PanelButtonM(const QString &title, int columns, PanelButtonMOptions options = {}, QWidget *parent = nullptr);

    // The width of a plain tile on a window `windowWidth` wide.
    static qreal tileWidth(int windowWidth, int columns);
    // Sizes the tile from `basisWidth` in place of the window's width, with `columns` per row:
    // for a grid that sits in a narrower column than the window (0 goes back to the window).
    void setSizeBasis(int basisWidth, int columns);
    int columns() const { return m_columns; }
    // Looks usable: enabled and with a route or a tap action.
    bool looksUsable() const;
    bool isPictureTile() const { return m_options.backgroundImage.has_value(); }
    // What the tile's mark shows: "stats", "check", "play", "icon" or "".
    QString markKind() const;
    // The share of the ring drawn green.
    double ringFill() const;
    qreal elevation() const;
    void tap();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateWidth();
    int formulaWidth() const;
    void applyTheme();

    QString m_title;
    int m_columns;
    int m_basisWidth = 0;
    PanelButtonMOptions m_options;
    QWidget *m_mark = nullptr;
    TextLabel *m_titleLabel;
    NetworkImage *m_background = nullptr;
    bool m_down = false;
    KeyboardTap *m_keys;
};

class PanelButtonP : public QWidget
{
    Q_OBJECT
public:
    PanelButtonP(const QString &title, const QString &route, const QString &icon, QWidget *parent = nullptr);
    void tap();
    bool isRaised() const { return !m_route.isEmpty(); }
    QString iconAsset() const { return m_icon + QStringLiteral("-light.svg"); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QString m_route;
    QString m_icon;
    bool m_down = false;
    KeyboardTap *m_keys;
};

class PanelTitle : public QWidget
{
    Q_OBJECT
public:
    PanelTitle(const QString &title, QList<QWidget *> actions = {}, QWidget *parent = nullptr);
};
