// The scroll bars of the program read the right way round in both themes: the handle stands out
// from its track, darker on light pages and lighter on dark ones.
#include "support/test_main.h"
#include "support/contrast.h"

#include "src/shared/theme.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

// Runs once per theme row: a long page goes into a scroll area, its vertical bar is painted to an
// image, and one pixel of the handle is weighed against one of the track.
class ScrollBarsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setAnimated(false); }
    // The theme is one shared instance, so the dark row must not leave its mode behind.
    void cleanup() { Theme::instance()->setMode(Theme::Mode::Light); }

    void theHandleStandsOutFromItsTrack_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theHandleStandsOutFromItsTrack()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QScrollArea area;
        auto *content = new QWidget;
        // At 2000 px the content is five times as tall as the 400 px area, which gives a short
        // handle with bare track below it.
        content->setFixedSize(280, 2000);
        area.setWidget(content);
        area.resize(300, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QVERIFY(bar->isVisible());

        // The option is filled by hand because QScrollBar::initStyleOption() is protected.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(handle.isValid());
        // The track is sampled 20 px above the bottom, so the handle has to end well over that
        // point, or both samples could hit the handle.
        QVERIFY(handle.bottom() < bar->height() - 40);

        const QImage image = bar->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The grab is in device pixels while the geometry is logical: at a ratio of 2, a centre of
        // (5, 40) is read at (10, 80).
        const QRgb handleColor = image.pixel(QPointF(handle.center()).toPoint() * dpr);
        const QRgb trackColor = image.pixel(QPoint(bar->width() / 2, bar->height() - 20) * dpr);
        const qreal handleL = contrast::luminance(handleColor), trackL = contrast::luminance(trackColor);
        if (dark)
            QVERIFY2(handleL > trackL, "the handle is darker than its track");
        else
            QVERIFY2(handleL < trackL, "the handle is lighter than its track");
        QVERIFY2(contrast::ratio(handleColor, trackColor) >= 1.8, "the handle hardly shows on its track");
        // The track itself stays close to the page, so the grey block is never taken for the handle.
        const QRgb page = Theme::instance()->colors().background.rgb();
        QVERIFY(contrast::ratio(trackColor, page) < contrast::ratio(handleColor, page));
    }
};

VELORA_TEST_MAIN(ScrollBarsTest)
#include "tst_scroll_bars.moc"
