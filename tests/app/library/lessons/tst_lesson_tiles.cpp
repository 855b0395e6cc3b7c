/*
 * Checks the column count that a window width gives, at both sides of each limit, and how
 * FlowLayout wraps fixed-size tiles into rows.
 */
#include "support/test_main.h"

#include "src/library/lessons/lesson_tiles.h"
#include "toolkit/flow_layout.h"

class LessonTilesTest : public QObject
{
    Q_OBJECT
private slots:
    void columnsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The limits are not symmetrical: 1200 still has three columns and 600 still has one,
        // while 900 already has three.
        QTest::newRow("1201") << 1201 << 4;
        QTest::newRow("1200") << 1200 << 3;
        QTest::newRow("900") << 900 << 3;
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("601") << 601 << 2;
        QTest::newRow("600") << 600 << 1;
        QTest::newRow("320") << 320 << 1;
    }
    void columnsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(lessonTileColumns(width), columns);
    }

    void flowWrapsRowsWithItsGaps()
    {
        QWidget box;
        auto *flow = new FlowLayout(&box, 10, 10);
        QList<QWidget *> tiles;
        for (int i = 0; i < 5; ++i) {
            auto *tile = new QWidget;
            // The second tile is 60 high and the others 40, so the first row's height comes from a
            // tile that is not its first.
            tile->setFixedSize(100, 40 + (i == 1 ? 20 : 0));
            flow->addWidget(tile);
            tiles << tile;
        }
        box.resize(330, 400); // three tiles and two gaps fit: 320
        box.show();
        QCOMPARE(tiles[2]->geometry(), QRect(220, 0, 100, 40));
        QCOMPARE(tiles[3]->geometry(), QRect(0, 70, 100, 40)); // below the tallest of the first row
        // Two rows need 60 + 10 + 40 = 110. At 1000 all five fit side by side, 5 * 100 + 4 * 10 =
        // 540, and only the 60 of the tallest remains.
        QCOMPARE(flow->heightForWidth(330), 110);
        QCOMPARE(flow->heightForWidth(1000), 60);
    }
};

VELORA_TEST_MAIN(LessonTilesTest)
#include "tst_lesson_tiles.moc"
