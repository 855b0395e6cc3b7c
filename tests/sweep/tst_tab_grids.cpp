/*
 * Runs the sweep's Tab-order check against a 4×3 grid with a single Tab stop, in three versions:
 * arrows move the choice, arrows also rebuild every cell, or arrows do nothing. An arrow pressed
 * on a focused cell is not handled there, so it climbs to the grid, which updates the chosen
 * index, hands the Tab stop to that cell and focuses it. The test counts the cells reported as
 * unreached and checks that the choice ends where it began.
 */
#include "support/test_main.h"

#include "sweep/sweep_checks.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
enum class Arrows { Move, MoveMadeAgain, Ignored };
}
Q_DECLARE_METATYPE(Arrows)

class GridCell : public QWidget
{
    Q_OBJECT
public:
    explicit GridCell(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
};

// A 4×3 grid whose chosen cell is its one Tab stop; arrows move the choice where they work.
class Grid : public QWidget
{
    Q_OBJECT
public:
    Grid(Arrows arrows, QWidget *parent) : QWidget(parent), m_arrows(arrows)
    {
        setFixedSize(4 * 30, 3 * 30);
        build();
    }
    int chosen() const { return m_chosen; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int steps[] = {-1, 1, -4, 4};
        const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        for (int i = 0; i < 4; ++i)
            if (event->key() == keys[i] && m_arrows != Arrows::Ignored) {
                const int to = m_chosen + steps[i];
                // The cells form one flat index, so 0 … 11 is the whole check: Up from 5 gives 1,
                // Up again gives -3, which leaves the choice alone but still consumes the key.
                if (to < 0 || to >= 12)
                    return;
                m_chosen = to;
                // Runs after m_chosen changes, so the new cells get their Tab stop at the new
                // index. The rebuild deletes the focused cell, hence the focus set again below.
                if (m_arrows == Arrows::MoveMadeAgain)
                    build();
                choose(true);
                return;
            }
        QWidget::keyPressEvent(event);
    }

private:
    void build()
    {
        qDeleteAll(m_cells);
        m_cells.clear();
        for (int i = 0; i < 12; ++i) {
            auto *cell = new GridCell(this);
            cell->move(i % 4 * 30, i / 4 * 30);
            // A child added to a parent already on screen stays hidden until shown, as happens
            // when a key press rebuilds the cells.
            cell->show();
            m_cells << cell;
        }
        choose(false);
    }
    void choose(bool focus)
    {
        for (int i = 0; i < m_cells.size(); ++i)
            m_cells[i]->setFocusPolicy(i == m_chosen ? Qt::StrongFocus : Qt::NoFocus);
        if (focus)
            m_cells[m_chosen]->setFocus(Qt::OtherFocusReason);
    }

    Arrows m_arrows;
    QList<GridCell *> m_cells;
    int m_chosen = 5;
};

// The sweep's Tab check counts a grid with one Tab stop as reached when arrows move through it,
// and still reports one whose arrows do nothing.
class TabGridsTest : public QObject
{
    Q_OBJECT

private slots:
    void aGridIsReachedByTabThenArrows_data()
    {
        QTest::addColumn<Arrows>("arrows");
        QTest::addColumn<int>("unreached");
        QTest::newRow("arrows move") << Arrows::Move << 0;
        QTest::newRow("arrows move, cells made again") << Arrows::MoveMadeAgain << 0;
        // Tab alone reaches the chosen cell, which leaves 12 - 1 = 11.
        QTest::newRow("arrows do nothing") << Arrows::Ignored << 11;
    }

    void aGridIsReachedByTabThenArrows()
    {
        QFETCH(Arrows, arrows);
        QFETCH(int, unreached);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new QLineEdit(&window));
        auto *grid = new Grid(arrows, &window);
        column->addWidget(grid);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QStringList lines = sweep::checkTabOrder(&window);
        QCOMPARE(lines.filter(QStringLiteral("Tab never reaches GridCell")).size(), unreached);
        QCOMPARE(lines.size(), unreached);
        QCOMPARE(grid->chosen(), 5); // the walk leaves the grid as it found it
    }
};

VELORA_TEST_MAIN(TabGridsTest)
#include "tst_tab_grids.moc"
