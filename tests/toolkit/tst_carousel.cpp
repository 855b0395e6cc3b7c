/*
 * Drives a Carousel in a shown 400 pixel wide window with synthetic mouse and wheel events and
 * direct calls, then checks the current index, the page positions and the signals; the last test
 * does the same for the separate CarouselDots. The index changes as soon as a gesture or call
 * ends, while the pages may still be sliding. So indexes and signal counts are compared at once,
 * and positions after a slide are polled for.
 */
#include "support/test_main.h"

#include "toolkit/carousel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A shown carousel 400 wide with `pages` labelled pages.
struct Fixture
{
    QWidget window;
    // Owned by the window once the layout has taken it in, so it goes away with the fixture and
    // needs no delete.
    Carousel *carousel = nullptr;

    explicit Fixture(int pages)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        carousel = new Carousel;
        for (int i = 0; i < pages; ++i)
            carousel->addPage(new QLabel(QString::number(i)));
        layout->addWidget(carousel);
        // The stretch takes the spare height of the 600 pixel window, leaving the carousel the
        // height that follows from its width.
        layout->addStretch();
        window.resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Drags horizontally by dx pixels from the middle; pauses before letting go when slow.
    void drag(int dx, bool slow = true, QWidget *on = nullptr)
    {
        QWidget *target = on ? on : carousel;
        const QPoint start = target->rect().center();
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        const int steps = 4;
        // A dx of -160 gives moves to -40, -80, -120 and -160 from the start, so the carousel sees
        // a gradual drag and not one jump. The release comes at the last of these points.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(target, start + QPoint(dx * i / steps, 0));
        // Resting before the release lets the speed die down, so the distance dragged decides
        // whether the page turns.
        if (slow)
            QTest::qWait(150);
        QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
};

} // namespace

class CarouselTest : public QObject
{
    Q_OBJECT
private slots:
    void keepsItsProportion()
    {
        Carousel c;
        // The default proportion is 16:9, so 1600 * 9 / 16 = 900; with a ratio of 2.0 a width of
        // 400 gives 200.
        QCOMPARE(c.heightForWidth(1600), 900);
        c.setAspectRatio(2.0);
        QCOMPARE(c.heightForWidth(400), 200);
        Fixture f(2);
        QCOMPARE(f.carousel->height(), 225); // 400 wide at 16:9
        QCOMPARE(f.carousel->page(0)->geometry(), QRect(0, 0, 400, 225));
    }

    void dragTurnsOnePageAndStopsAtTheEnd()
    {
        Fixture f(2);
        QSignalSpy changed(f.carousel, &Carousel::pageChanged);
        f.drag(-160); // 40 % of the width towards the next page
        QCOMPARE(f.carousel->currentIndex(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), 1);
        QTRY_COMPARE(f.carousel->page(1)->x(), 0);

        // This is 75 % of the width, far more than the 40 % that turned a page above, so only the
        // missing next page can hold it back.
        f.drag(-300); // no page after the last, no wrap-around
        QCOMPARE(f.carousel->currentIndex(), 1);
        QCOMPARE(changed.size(), 1);
        QTRY_COMPARE(f.carousel->page(1)->x(), 0);

        f.drag(300);
        QCOMPARE(f.carousel->currentIndex(), 0);
        QCOMPARE(changed.size(), 2);
    }

    void shortSlowDragSnapsBack()
    {
        Fixture f(3);
        QSignalSpy changed(f.carousel, &Carousel::pageChanged);
        // 40 of 400 pixels is 10 % of the width, too little to turn the page without speed.
        f.drag(-40);
        QCOMPARE(f.carousel->currentIndex(), 0);
        QVERIFY(changed.isEmpty());
        QTRY_COMPARE(f.carousel->page(0)->x(), 0);
    }

    void dragOnAPageChildTurnsThePage()
    {
        Fixture f(3);
        // The events go to the label and not to the carousel, which must still notice the drag
        // although a child lies under the pointer.
        f.drag(-200, true, f.carousel->page(0));
        QCOMPARE(f.carousel->currentIndex(), 1);
    }

    void tapIsNotADrag()
    {
        Fixture f(3);
        QSignalSpy tapped(f.carousel, &Carousel::pageTapped);
        QSignalSpy changed(f.carousel, &Carousel::pageChanged);
        QTest::mouseClick(f.carousel->page(0), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().first().toInt(), 0);
        QVERIFY(changed.isEmpty());
    }

    void buttonInsideAPageClicksOnTapButNotOnDrag()
    {
        Fixture f(0);
        auto *button = new QPushButton("Далее");
        // The fixture starts with no pages, so these are added after the carousel is already on
        // screen.
        f.carousel->addPage(button);
        f.carousel->addPage(new QLabel("2"));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(clicked.size(), 1);
        // Press and release both go to the button, yet the click count must stay at 1 because the
        // drag takes the gesture over.
        f.drag(-200, true, button);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(f.carousel->currentIndex(), 1);
    }

    void programmaticMovesAreClamped()
    {
        Fixture f(3);
        QSignalSpy changed(f.carousel, &Carousel::pageChanged);
        // Index 7 is clamped to 2, the last page. With a duration of 0 the page is in place on
        // return, so its position needs no polling.
        f.carousel->animateToPage(7, 0);
        QCOMPARE(f.carousel->currentIndex(), 2);
        QCOMPARE(f.carousel->page(2)->x(), 0);
        f.carousel->animateToPage(-3, 150);
        QCOMPARE(f.carousel->currentIndex(), 0);
        QTRY_COMPARE(f.carousel->page(0)->x(), 0);
        // Two changes so far, 0 to 2 and 2 to 0; going to the page already current adds none.
        QCOMPARE(changed.size(), 2);
        f.carousel->animateToPage(0, 150);
        QCOMPARE(changed.size(), 2);
    }

    void slidesFollowTheEasingCurve_data()
    {
        QTest::addColumn<int>("curve"); // -1: the default
        QTest::addColumn<int>("xHalfway");
        // Page 1 starts at x 400; halfway through the slide the curve has covered 0.875, 0.125, 0.5.
        QTest::newRow("default out-cubic") << -1 << 50;
        // In-cubic at half time is 0.5 cubed = 0.125, so page 1 has moved 50 of 400 pixels and
        // stands at 350. Out-cubic mirrors this: 1 - 0.125 = 0.875, 350 pixels moved, 50 left.
        QTest::newRow("in-cubic") << int(QEasingCurve::InCubic) << 350;
        QTest::newRow("linear") << int(QEasingCurve::Linear) << 200;
    }
    void slidesFollowTheEasingCurve()
    {
        QFETCH(int, curve);
        QFETCH(int, xHalfway);
        Fixture f(2);
        // A value of -1 leaves the curve unset, so the first row tests the carousel's own default.
        if (curve >= 0)
            f.carousel->setEasingCurve(QEasingCurve::Type(curve));
        QCOMPARE(f.carousel->easingCurve().type(), curve >= 0 ? QEasingCurve::Type(curve) : QEasingCurve::OutCubic);
        f.carousel->animateToPage(1, 400);
        // The animation is looked up among the child objects after the slide has begun, since the
        // test has no other handle on it.
        auto *slide = f.carousel->findChild<QVariantAnimation *>();
        QVERIFY(slide);
        slide->pause(); // stepped by hand, not by the clock
        slide->setCurrentTime(200);
        QCOMPARE(f.carousel->page(1)->x(), xHalfway);
        slide->setCurrentTime(400);
        QCOMPARE(f.carousel->page(1)->x(), 0);
    }

    void startPageIsShownFirst()
    {
        Carousel c;
        for (int i = 0; i < 3; ++i)
            c.addPage(new QLabel(QString::number(i)));
        // The jump comes before the carousel has its final size, so the position must be worked
        // out again on resize: page 0 ends at -2 * 400 = -800.
        c.jumpToPage(2);
        c.resize(400, 225);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCOMPARE(c.currentIndex(), 2);
        QCOMPARE(c.page(2)->x(), 0);
        QCOMPARE(c.page(0)->x(), -800);
    }

    void sidewaysWheelTurnsPagesVerticalDoesNot()
    {
        Fixture f(3);
        const QPointF pos = f.carousel->rect().center();
        const QPointF global = f.carousel->mapToGlobal(pos);
        // The pixel delta is left null and the angle delta is one ordinary wheel notch of 120;
        // negative x leads to the next page.
        QWheelEvent right(pos, global, {}, QPoint(-120, 0), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.carousel, &right);
        QVERIFY(right.isAccepted());
        QCOMPARE(f.carousel->currentIndex(), 1);
        QWheelEvent down(pos, global, {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.carousel, &down);
        // An event left unaccepted can travel on to a parent, so a scrolling area around the
        // carousel still gets vertical turns.
        QVERIFY(!down.isAccepted());
        QCOMPARE(f.carousel->currentIndex(), 1);
    }

    void dotsShowThePageAndAnswerTaps()
    {
        CarouselDots dots;
        dots.setCount(3);
        dots.setColor(Qt::white);
        dots.resize(300, 20);
        QCOMPARE(dots.sizeHint(), QSize(3 * 42, 14));
        // Three cells of 42 make 126, centred in 300 from x 87. The mark is 34 wide with 4 free on
        // both sides, so it starts at 91; its height of 6 centred in 20 gives y 7.
        QCOMPARE(dots.markRect(0), QRect((300 - 126) / 2 + 4, 7, 34, 6));
        // QRect::right() is the last pixel inside, hence the extra 1: 133 - 124 - 1 = 8.
        QCOMPARE(dots.markRect(1).left() - dots.markRect(0).right() - 1, 8);
        dots.setCurrent(1);
        QImage image(dots.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, so the image stays transparent
        // behind the marks and the alpha read is that of the mark.
        dots.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        auto alphaAt = [&](int i) { return image.pixelColor(dots.markRect(i).center()).alphaF(); };
        QVERIFY(qAbs(alphaAt(1) - 0.9) < 0.02);
        QVERIFY(qAbs(alphaAt(0) - 0.4) < 0.02);
        QSignalSpy tapped(&dots, &CarouselDots::dotTapped);
        QTest::mouseClick(&dots, Qt::LeftButton, {}, dots.markRect(2).center());
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().first().toInt(), 2);
    }
};

VELORA_TEST_MAIN(CarouselTest)
#include "tst_carousel.moc"
