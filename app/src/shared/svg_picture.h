// A picture from assets/icons drawn at a given width (height from its ratio), optionally tinted,
// optionally switching file with the theme.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class SvgPicture : public QWidget
{
    Q_OBJECT
public:
    // `lightName` and `darkName` are file names under assets/icons; one name serves both themes.
    SvgPicture(const QString &lightName, const QString &darkName, int width, QWidget *parent = nullptr);
    // Fixed height instead of width: the width follows the picture's ratio.
    static SvgPicture *withHeight(const QString &lightName, const QString &darkName, int height, QWidget *parent = nullptr);

    void setTint(std::function<QColor()> tint);
    void setNames(const QString &lightName, const QString &darkName);
    // The file shown in the current theme.
    QString assetName() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void applySize();
    QString m_light;
    QString m_dark;
    int m_width = 0;
    int m_height = 0;
    std::function<QColor()> m_tint;
};
