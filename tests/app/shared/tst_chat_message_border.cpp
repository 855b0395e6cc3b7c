/*
 * Checks the outline of a chat bubble: where its tail lies, when it falls back to a plain rounded
 * rectangle, which values count in equality and what gets painted. The tests build small value
 * objects through bubble() and compare the paths they return, so no window is needed and no state
 * passes from one test to the next.
 */
#include "support/test_main.h"
#include "src/shared/chat_message_border.h"

#include <QImage>
#include <QPainter>

namespace {
ChatMessageBorder bubble(bool outgoing, qreal smoothness = 1, BorderSide side = BorderSide::none())
{
    return ChatMessageBorder(ChatMessageBorder::Radii::circular(20), smoothness, outgoing, side);
}

// Looks only at the stored elements of the path, which are line ends and curve control points. A
// point that merely lies somewhere along an edge is not found, so the callers ask for corners and
// joints.
bool pathHasPoint(const QPainterPath &path, QPointF point)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (qAbs(e.x - point.x()) < 1e-6 && qAbs(e.y - point.y()) < 1e-6)
            return true;
    }
    return false;
}
} // namespace

class ChatMessageBorderTest : public QObject
{
    Q_OBJECT

private slots:
    void tailSitsOnTheSpeakersSide()
    {
        const QRectF rect(0, 0, 200, 60);
        const QPainterPath out = bubble(true).getOuterPath(rect);
        QVERIFY(pathHasPoint(out, QPointF(rect.right(), rect.bottom())));
        QCOMPARE(out.boundingRect().right(), rect.right());
        // The body's right edge stands 10 in: half-way down the side lies on x = R - 10.
        QVERIFY(pathHasPoint(out, QPointF(rect.right() - 10, rect.bottom() - 10)));
        // The rectangle ends at x = 200 and the body at 190, so at half height 195 is outside and
        // 189 is inside.
        QVERIFY(!out.contains(QPointF(rect.right() - 5, rect.center().y())));
        QVERIFY(out.contains(QPointF(rect.right() - 11, rect.center().y())));

        const QPainterPath in = bubble(false).getOuterPath(rect);
        QVERIFY(pathHasPoint(in, QPointF(rect.left(), rect.top())));
        QVERIFY(pathHasPoint(in, QPointF(rect.left() + 10, rect.top() + 10)));
        QVERIFY(!in.contains(QPointF(rect.left() + 5, rect.center().y())));
        QVERIFY(in.contains(QPointF(rect.left() + 11, rect.center().y())));
    }

    void unsmoothedAndScaledOutlinesArePlainRoundedRects()
    {
        const QRectF rect(0, 0, 200, 60);
        const QPainterPath plain = squircle::roundedRectPath(RoundedRect::uniform(rect, 20));
        QCOMPARE(bubble(true, 0).getOuterPath(rect), plain);
        // Scaling by 1 leaves the size alone but drops the smoothness to 0. The direction flag
        // survives, yet the outline has no tail any more.
        const ChatMessageBorder scaled = bubble(true).scale(1);
        QCOMPARE(scaled.smoothness(), 0.0);
        QVERIFY(scaled.outgoing());
        QCOMPARE(scaled.getOuterPath(rect), plain);
        QCOMPARE(bubble(false).scale(0.5).borderRadius().topLeft, QSizeF(10, 10));
    }

    void equalityCoversEveryValue()
    {
        QVERIFY(bubble(true) == bubble(true));
        QCOMPARE(qHash(bubble(true)), qHash(bubble(true)));
        QVERIFY(bubble(true) != bubble(false));
        QVERIFY(bubble(true, 1) != bubble(true, 0.8));
        QVERIFY(bubble(true) != bubble(true, 1, {Qt::red, 2, BorderSide::Style::solid}));
        const ChatMessageBorder withSide = bubble(true).copyWith(BorderSide{Qt::red, 2, BorderSide::Style::solid});
        QCOMPARE(withSide.side().width, 2.0);
        // copyWith() without an argument must keep the side it has, not reset it to none.
        QCOMPARE(withSide.copyWith().side(), withSide.side());
        QCOMPARE(withSide.smoothness(), 1.0);
    }

    void paintStrokesOnlyWithASide()
    {
        const QRectF rect(0, 0, 200, 60);
        QVERIFY(bubble(true).strokedPath(rect).isEmpty());
        QImage image(220, 80, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            bubble(true).paint(&p, rect);
        }
        // The image is 20 larger than the rectangle each way, so paint that strays past the right
        // or bottom edge is caught too.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);

        const ChatMessageBorder sided = bubble(true, 1, {Qt::red, 2, BorderSide::Style::solid});
        // The stroke is 2 wide and centred on its path, so the path moves in by 1 and the stroke
        // stays within the rectangle. The inner path below moves in by the full 2.
        QCOMPARE(sided.strokedPath(rect), sided.getOuterPath(rect.adjusted(1, 1, -1, -1)));
        QVERIFY(sided.strokedPath(QRectF(10, 10, 0, 20)).isEmpty());
        QCOMPARE(sided.getInnerPath(rect), sided.getOuterPath(rect.adjusted(2, 2, -2, -2)));
    }
};

VELORA_TEST_MAIN(ChatMessageBorderTest)
#include "tst_chat_message_border.moc"
