/*
 * Clicks the segments of an AppSegmentedControl and compares the values it reports with the
 * expected ones, then checks its starting index and the equal width of its segments. Each test
 * builds its own control, and the callback collects reports in the order of the clicks.
 */
#include "support/test_main.h"
#include "src/shared/app_segmented_control.h"

class AppSegmentedControlTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTapReportsItsValue_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("named values") << QVariantList{QStringLiteral("users"), QStringLiteral("schools")}
                                      << QVariantList{QStringLiteral("schools"), QStringLiteral("schools"), QStringLiteral("users")};
        // Without a value of its own a segment reports its position. The clicks go second, second,
        // first, which gives 1, 1, 0: a repeated tap is reported again.
        QTest::newRow("no values report positions") << QVariantList{QVariant(), QVariant()} << QVariantList{1, 1, 0};
        QTest::newRow("values equal to positions") << QVariantList{0, 1} << QVariantList{1, 1, 0};
    }

    void everyTapReportsItsValue()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        QList<AppSegmentedControlItem> items;
        for (const QVariant &v : values)
            items.append({{}, QStringLiteral("Вариант"), v});
        QVariantList reported;
        AppSegmentedControl control(items, [&](const QVariant &v) { reported.append(v); });
        control.resize(400, 48);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        // Click positions are read once the control has its final size and is on screen.
        const QPoint second = control.segmentRect(1).center();
        const QPoint first = control.segmentRect(0).center();
        QTest::mouseClick(&control, Qt::LeftButton, {}, second);
        QTest::mouseClick(&control, Qt::LeftButton, {}, second); // the chosen one again
        QTest::mouseClick(&control, Qt::LeftButton, {}, first);
        QCOMPARE(reported, expected);
        // The last click was on the first segment.
        QCOMPARE(control.selectedIndex(), 0);
    }

    void startsAtTheInitialIndexWithEqualSegments()
    {
        // Icon with text, text alone and icon alone: the contents differ, so equal widths cannot
        // come from them.
        const QList<AppSegmentedControlItem> items{{Icons::rounded(0xE8B6), QStringLiteral("День"), {}},
                                                   {{}, QStringLiteral("Неделя"), {}},
                                                   {Icons::rounded(0xE8B6), QString(), {}}};
        AppSegmentedControl plain(items, {});
        QCOMPARE(plain.selectedIndex(), 0);
        AppSegmentedControl second(items, {}, 1);
        QCOMPARE(second.selectedIndex(), 1);
        second.resize(300, 48);
        QCOMPARE(second.height(), 48);
        // 300 pixels over three segments make 100 each, and the rectangles are right without
        // showing the control.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(second.segmentRect(i).width(), 100);
    }
};

VELORA_TEST_MAIN(AppSegmentedControlTest)
#include "tst_app_segmented_control.moc"
