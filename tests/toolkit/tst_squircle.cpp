/*
 * Checks the numbers behind a smoothed corner, then the paths built from them. The table test
 * builds a Corner for all four locations of a uniform rectangle and compares its fields with
 * worked-out values, so a rule that holds for one corner only is caught. The other two tests work
 * on finished paths: one probes points inside and outside the outline, the other compares paths
 * with the plain rounded rectangle. No state is shared, so the tests can run in any order.
 */
#include "support/test_main.h"
#include "toolkit/squircle.h"

class SquircleTest : public QObject
{
    Q_OBJECT

private slots:
    void cornerGeometry_data()
    {
        QTest::addColumn<qreal>("w");
        QTest::addColumn<qreal>("h");
        QTest::addColumn<qreal>("r");
        QTest::addColumn<qreal>("s");
        QTest::addColumn<qreal>("shortest");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("p");
        QTest::addColumn<qreal>("angleBezier");
        QTest::addColumn<qreal>("arcAngle");
        QTest::addColumn<qreal>("a");
        QTest::addColumn<qreal>("b");
        QTest::addColumn<qreal>("c");
        QTest::addColumn<qreal>("d");
        // With no arc left, the four lengths make up the whole of p: 18.8562 + 9.4281 + 5.8579 +
        // 5.8579 = 40.
        QTest::newRow("200x100 r20 full smoothing")
            << 200.0 << 100.0 << 20.0 << 1.0 << 100.0 << 20.0 << 40.0 << 45.0 << 0.0 << 18.8562 << 9.4281 << 5.8579 << 5.8579;
        QTest::newRow("200x40 r20: radius at half the side, quarter circle")
            << 200.0 << 40.0 << 20.0 << 1.0 << 40.0 << 20.0 << 20.0 << 0.0 << 90.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // Twice the smoothing angle plus the arc makes the quarter turn: 2 * 24 + 42 = 90. Here p
        // stops at 30, half of the 60-high side.
        QTest::newRow("200x60 r20 smoothing 0.8")
            << 200.0 << 60.0 << 20.0 << 0.8 << 60.0 << 20.0 << 30.0 << 24.0 << 42.0 << 9.5008 << 4.7504 << 3.8836 << 1.7291;
        QTest::newRow("radius 50 on a 60-high bubble is limited to 30")
            << 200.0 << 60.0 << 50.0 << 1.0 << 60.0 << 30.0 << 30.0 << 0.0 << 90.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative radius counts as 0")
            << 200.0 << 60.0 << -5.0 << 1.0 << 60.0 << 0.0 << 0.0 << 45.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void cornerGeometry()
    {
        QFETCH(qreal, w);
        QFETCH(qreal, h);
        QFETCH(qreal, r);
        QFETCH(qreal, s);
        QFETCH(qreal, shortest);
        QFETCH(qreal, radius);
        QFETCH(qreal, p);
        QFETCH(qreal, angleBezier);
        QFETCH(qreal, arcAngle);
        QFETCH(qreal, a);
        QFETCH(qreal, b);
        QFETCH(qreal, c);
        QFETCH(qreal, d);
        // The table is rounded to four decimals, an error of up to 0.00005, so the tolerance has
        // to be wider than that.
        const auto near = [](qreal actual, qreal expected) { return qAbs(actual - expected) < 1e-4; };
        for (CornerLocation location : {CornerLocation::tl, CornerLocation::tr, CornerLocation::bl, CornerLocation::br}) {
            const Corner corner(RoundedRect::uniform(QRectF(0, 0, w, h), r), location, s);
            QVERIFY(near(corner.shortestSide, shortest));
            QVERIFY2(near(corner.radius, radius), qPrintable(QString::number(corner.radius)));
            QVERIFY2(near(corner.p, p), qPrintable(QString::number(corner.p)));
            QVERIFY(near(corner.angleBezier, angleBezier));
            QVERIFY(near(corner.angleCircle, arcAngle));
            // Six fixed decimals show a miss that the default six significant digits could round
            // away.
            QVERIFY2(near(corner.a, a), qPrintable(QString::number(corner.a, 'f', 6)));
            QVERIFY2(near(corner.b, b), qPrintable(QString::number(corner.b, 'f', 6)));
            QVERIFY2(near(corner.c, c), qPrintable(QString::number(corner.c, 'f', 6)));
            QVERIFY2(near(corner.d, d), qPrintable(QString::number(corner.d, 'f', 6)));
        }
    }

    void squircleStaysInsideItsRectAndCoversTheMiddle()
    {
        const QRectF rect(10, 10, 200, 100);
        const QPainterPath path = squircle::path(rect, 20);
        // The slack of 0.01 on each side absorbs rounding in the curve points.
        QVERIFY(rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(path.boundingRect()));
        QVERIFY(path.contains(rect.center()));
        QVERIFY(path.contains(QPointF(rect.center().x(), rect.top() + 1)));   // edges are straight in the middle
        // The point (11, 11) is cut off even by a plain arc of radius 20: it lies about 26.9 from
        // the arc's centre at (30, 30).
        QVERIFY(!path.contains(QPointF(rect.left() + 1, rect.top() + 1)));   // the corner is cut away
    }

    void zeroSmoothnessOrZeroRadiiGiveThePlainRoundedRect()
    {
        const QRectF rect(0, 0, 120, 80);
        // Paths are compared element by element, so both cases must yield the same sequence of
        // lines and curves, not just a similar shape.
        const QPainterPath plain = squircle::roundedRectPath(RoundedRect::uniform(rect, 12));
        QCOMPARE(squircle::path(RoundedRect::uniform(rect, 12), 0), plain);
        QCOMPARE(squircle::path(RoundedRect::uniform(rect, 0), 1), squircle::roundedRectPath(RoundedRect::uniform(rect, 0)));
    }
};

VELORA_TEST_MAIN(SquircleTest)
#include "tst_squircle.moc"
