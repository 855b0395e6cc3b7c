/*
 * Checks that the divider is one pixel high, takes its colour from the theme unless it is given
 * one, and repaints itself when the theme changes. Colours are read from grabbed images, while
 * repaints are counted by an event filter set on the line. The theme is shared by all the tests,
 * so cleanup() puts it back to light after each.
 */
#include "support/test_main.h"
#include "src/shared/divider.h"
#include "src/shared/theme.h"

#include <QVBoxLayout>

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false below lets the event go on to the widget, so counting does not stop it
        // from painting.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lays a translucent colour over an opaque one: each channel is top * a + below * (1 - a). Black
// at alpha 0.5 over white gives 0.5, a middle grey.
QColor over(const QColor &top, const QColor &below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)), float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// Allows a difference of 2 in each channel, as blending and storing in 8 bits round differently.
bool close(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

void setDark(bool dark) { Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light); }

} // namespace

class DividerTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setAnimated(false); }
    void cleanup() { setDark(false); }

    void drawsOnePixelLineInTheThemeColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drawsOnePixelLineInTheThemeColour()
    {
        QFETCH(bool, dark);
        setDark(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 10, 0, 10);
        auto *line = new Divider;
        column->addWidget(line);
        // The height is 10 + 1 + 10, so the line falls exactly on row 10 between the two margins.
        window.resize(200, 21);
        window.show();
        QCOMPARE(line->height(), 1);
        QCOMPARE(line->width(), 200);
        // The theme's colour is translucent: the line shows it laid over what stands behind.
        const QImage image = window.grab().toImage();
        const QColor background = image.pixelColor(100, 5);
        const QColor expected = over((dark ? Theme::darkColors() : Theme::lightColors()).divider, background);
        // Both ends and the middle are read, to show that the line spans the full width.
        for (int x : {0, 100, 199})
            QVERIFY2(close(image.pixelColor(x, 10), expected), qPrintable(image.pixelColor(x, 10).name()));
        // The row below must be plain background again, which proves the line is no thicker than
        // one pixel.
        QCOMPARE(image.pixelColor(100, 11), background);
    }

    void givenColourWinsOverTheTheme()
    {
        Divider line([] { return QColor(Qt::red); });
        line.resize(20, 1);
        QCOMPARE(line.grab().toImage().pixelColor(10, 0), QColor(Qt::red));
    }

    // A line in a window that does not repaint itself still takes the new colour.
    void repaintsWhenTheThemeChanges()
    {
        QWidget window;
        auto *line = new Divider(&window);
        line->setGeometry(0, 0, 200, 1);
        window.resize(200, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter counter;
        line->installEventFilter(&counter);
        // Paints still pending from showing the window are worked off before the counter is set to
        // zero. Without this, one of them could pass for a repaint caused by the theme.
        QCoreApplication::processEvents();
        counter.paints = 0;
        setDark(true);
        QCoreApplication::processEvents();
        QVERIFY(counter.paints > 0);
        QCOMPARE(line->color(), Theme::darkColors().divider);
    }
};

VELORA_TEST_MAIN(DividerTest)
#include "tst_divider.moc"
