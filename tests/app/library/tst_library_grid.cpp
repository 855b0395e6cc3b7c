/*
 * Checks how libraryGrid() turns a width into columns, tile aspect, content width and side margin,
 * with data rows at or next to the widths where the result changes.
 */
#include "support/test_main.h"

#include "src/library/parts/library_grid.h"

class TestLibraryGrid : public QObject
{
    Q_OBJECT
private slots:
    void breakpoints_data();
    void breakpoints();
};

void TestLibraryGrid::breakpoints_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<double>("content");
    QTest::addColumn<double>("margin");
    QTest::newRow("259") << 259.0 << 1 << 2.5 << 259.0 << 20.0;
    QTest::newRow("260") << 260.0 << 1 << 10.0 / 3 << 260.0 << 20.0;
    QTest::newRow("349") << 349.0 << 1 << 10.0 / 3 << 349.0 << 20.0;
    QTest::newRow("350") << 350.0 << 2 << 2.0 << 350.0 << 20.0;
    QTest::newRow("499") << 499.0 << 2 << 2.0 << 499.0 << 20.0;
    QTest::newRow("500") << 500.0 << 3 << 5.0 / 3 << 500.0 << 20.0;
    QTest::newRow("600") << 600.0 << 3 << 2.5 << 600.0 << 20.0;
    QTest::newRow("699") << 699.0 << 3 << 2.5 << 699.0 << 20.0;
    // One pixel more than the row above takes the side margin from 20 to 0. At twice this width
    // the content is still 700 wide.
    QTest::newRow("700") << 700.0 << 3 << 2.5 << 700.0 << 0.0;
    QTest::newRow("1400") << 1400.0 << 3 << 2.5 << 700.0 << 0.0;
}

void TestLibraryGrid::breakpoints()
{
    QFETCH(double, width);
    const LibraryGrid grid = libraryGrid(width);
    // QTEST compares with the data column of that name. Doubles are compared with a tolerance, so
    // a fraction such as 10.0 / 3 can be written as it is.
    QTEST(grid.columns, "columns");
    QTEST(grid.aspect, "aspect");
    QTEST(grid.contentWidth, "content");
    QTEST(grid.sideMargin, "margin");
}

VELORA_TEST_MAIN(TestLibraryGrid)
#include "tst_library_grid.moc"
