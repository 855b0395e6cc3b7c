/*
 * Opens the exam page on canned replies from the fake service and checks the geometry and the
 * pixels of its question cards. One test scrolls the top card to its end, compares rectangles in
 * window coordinates and then searches a screenshot for stray content under that card. The other
 * samples the pixels where the scrolled content meets the rounded corners. Both choose the theme
 * and register the reply before the page opens, and measure after settle(), because positions read
 * sooner could belong to an unfinished layout.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/window_click.h"
#include "toolkit/card_stack.h"

#include <QScrollArea>
#include <QScrollBar>

// The question cards at the window sizes a learner uses: a long question with five answers, the
// bottom button over the top card's lower edge and the card beneath peeking out below it.
class TestExamCardLayout : public ExamsFixture
{
    Q_OBJECT

    static QJsonObject longQuestion(int id)
    {
        QJsonObject q = question(id);
        q["title"] = QStringLiteral("Водитель легкового автомобиля, движущийся по главной дороге в населённом пункте в тёмное "
                                    "время суток при недостаточной видимости, обязан в данной ситуации уступить дорогу "
                                    "какому транспортному средству, если на перекрёстке установлены знаки приоритета?");
        // Takes the place of the answers that question() supplies. Each text is long enough to
        // wrap in a narrow window, which makes the tiles tall and the card's content long.
        q["answers"] = QJsonArray{
            "Только трамваю, движущемуся по равнозначной дороге слева, так как он имеет преимущество независимо от направления",
            "Только автобусу, выезжающему с второстепенной дороги справа, поскольку он является маршрутным средством",
            "Обоим транспортным средствам, поскольку перекрёсток считается нерегулируемым и действуют правила проезда",
            "Никому из указанных транспортных средств, так как вы находитесь на главной дороге и имеете преимущество",
            "Пешеходам, переходящим проезжую часть дороги, на которую вы поворачиваете, а также велосипедистам"};
        return q;
    }

    // Brings every rectangle into the window's coordinates, so that widgets with different parents
    // can be compared with each other and with a screenshot of the window. mapTo() needs m_app to
    // be an ancestor of w.
    QRect inWindow(QWidget *w) const { return QRect(w->mapTo(m_app.get(), QPoint(0, 0)), w->size()); }

private slots:
    void init()
    {
        resetEach();
        // With animation on, a rectangle or a screenshot could catch a card halfway to its place.
        Theme::instance()->setAnimated(false);
    }
    void cleanup()
    {
        // The window goes first, so no living widget has to follow the change of mode. The theme
        // is one shared instance, and without the second step a dark row would colour the test
        // after it.
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void theButtonLeavesTheLastAnswerAndTheCardBeneathShowsNoText_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1280x720 light") << QSize(1280, 720) << false;
        QTest::newRow("1280x720 dark") << QSize(1280, 720) << true;
        QTest::newRow("800x600 light") << QSize(800, 600) << false;
        QTest::newRow("360x480 dark") << QSize(360, 480) << true;
    }
    void theButtonLeavesTheLastAnswerAndTheCardBeneathShowsNoText()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QJsonObject exam{{"id", "101"}, {"title", "Билет"}, {"type", "theme"}, {"max_fails", 2}, {"time", 20}};
        QJsonArray issues{longQuestion(1), longQuestion(2), longQuestion(3)};
        // Three questions leave a card beneath the top one. The reply has to be registered before
        // openLoaded() requests the run.
        m_service.onResponse("GET", "/api/mobile/v2/start/101", FakeResponse::json(QJsonObject{{"exam", exam}, {"issues", issues}}));
        // In confirmation mode a chosen answer waits for the bottom button, which is how the
        // button comes to lie over the card with the title checked below.
        KeyValueStore::get("default").write("enableConfirmationMode", true);
        ExamView *v = openLoaded("/start/101");
        QVERIFY(v);
        m_app->resize(window);
        settle();
        ExamIssueViewV2 *card = v->currentCard();
        QVERIFY(card);
        clickInWindow(card->answerTiles().at(0), QPoint(30, 10));
        settle();
        auto *button = v->findChild<PrimaryButton *>("examBottomButton");
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->options().title, QStringLiteral("Подтвердить"));

        // Scrolled to its end, the top card's last answer stands clear of the button.
        QWidget *top = v->findChild<QWidget *>("card1");
        auto *scroll = top->findChild<QScrollArea *>();
        // The maximum depends on the laid-out height, so it is read only after the resize and the
        // click have settled.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        const QRect last = inWindow(v->currentCard()->answerTiles().last());
        QVERIFY2(!last.intersects(inWindow(button)), "the button covers the last answer");
        // Not touching the button is not enough: a tile cut off by the viewport's edge would pass
        // that check, so the whole tile must also lie inside the viewport.
        QVERIFY(inWindow(scroll->viewport()).contains(last));

        // Below the top card only the empty panel of the card beneath shows.
        QWidget *beneath = v->findChild<QWidget *>("card2");
        QVERIFY(beneath && beneath->isVisible());
        const QRect topRect = inWindow(top);
        const QRect beneathRect = inWindow(beneath);
        const QImage shot = m_app->grab().toImage();
        const QRgb surface = Theme::instance()->colors().surface.rgb();
        // Four pixels more on each side keep the button's blended edge out of the count.
        const QRect buttonRect = inWindow(button).adjusted(-4, -4, 4, 4);
        int foreign = 0;
        // QRect::bottom() is the last row inside the rectangle, so the scan starts one row lower.
        // The margins keep it off the rounded corners and the edge: with a bottom of 699 the last
        // row read is 677.
        for (int y = topRect.bottom() + 1; y < beneathRect.bottom() - 21; ++y)
            for (int x = beneathRect.left() + 30; x < beneathRect.right() - 30; ++x) {
                if (buttonRect.contains(x, y))
                    continue;
                const QRgb c = shot.pixel(x, y);
                // Compares brightness with some tolerance, so that a faint tint still counts as
                // empty panel. With a surface grey of 255, a pixel of 231 passes and one of 230
                // counts as foreign.
                if (qAbs(qGray(c) - qGray(surface)) > 24)
                    ++foreign;
            }
        QVERIFY2(foreign == 0, qPrintable(QStringLiteral("%1 pixels of the card beneath's content show below the top card").arg(foreign)));
    }

    // The scrolled content keeps inside the card's rounded corners: no square step where the
    // curve meets the content's edge, on the top card and on the one beneath.
    void theCardsCornersStayRound_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theCardsCornersStayRound()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QJsonObject exam{{"id", "101"}, {"title", "Билет"}, {"type", "theme"}, {"max_fails", 2}, {"time", 20}};
        m_service.onResponse("GET", "/api/mobile/v2/start/101",
                             FakeResponse::json(QJsonObject{{"exam", exam}, {"issues", QJsonArray{question(1), question(2)}}}));
        ExamView *v = openLoaded("/start/101");
        QVERIFY(v);
        m_app->resize(1280, 720);
        settle();
        const QRgb surface = Theme::instance()->colors().surface.rgb();
        for (const char *name : {"card1", "card2"}) {
            QWidget *card = v->findChild<QWidget *>(name);
            QVERIFY(card && card->isVisible());
            auto *viewport = card->findChild<QScrollArea *>()->viewport();
            // grab() paints the card and its children by themselves, so card2 comes out whole
            // although card1 lies over it, and the pixel positions are the card's own.
            const QImage shot = card->grab().toImage();
            // On the content's first row the card's edge still curves: its outermost pixels lie
            // outside the corner of radius 20 (6 px is the shadow's room at each side).
            const int top = viewport->mapTo(card, QPoint(0, 0)).y();
            const QPoint topLeft(6, top);
            // The last column is width - 1, and 6 px less gives width - 7. A card 600 px wide is
            // sampled at x = 6 and x = 593, with six columns outside each.
            const QPoint topRight(card->width() - 7, top);
            for (const QPoint &corner : {topLeft, topRight}) {
                const QRgb c = shot.pixel(corner);
                // A square corner would put the opaque surface colour here. The pixel passes if
                // its grey differs by more than 3 or if it is partly transparent.
                QVERIFY2(qAbs(qGray(c) - qGray(surface)) > 3 || qAlpha(c) < 250,
                         qPrintable(QStringLiteral("%1: a square corner of the content at %2,%3").arg(QLatin1String(name)).arg(corner.x()).arg(corner.y())));
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
VELORA_TEST_MAIN(TestExamCardLayout)
#include "tst_exam_card_layout.moc"
