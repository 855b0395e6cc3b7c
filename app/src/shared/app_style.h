// The program's widget style: the platform's, with scroll bars in the theme's colours (a handle
// that stands out from its track in both themes, no arrow buttons), and scroll areas that are no
// Tab stops of their own.
#pragma once

#include <QColor>
#include <QProxyStyle>

class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();
    // Installs the style on the application once.
    static void install();

    struct ScrollBarColors
    {
        QColor track;
        QColor handle;
        QColor handleActive; // hovered or dragged
    };
    static ScrollBarColors scrollBarColors(bool dark);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget *widget) override;
};
