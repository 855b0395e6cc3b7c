/*
 * Drives seven kinds of tappable widget through one shared mouse script and checks both the number
 * of taps and the painted look. The data rows carry a kind name, make() turns it into a widget
 * whose tap callback raises m_taps, and the test body then hovers, presses, releases and presses
 * again. Because the body knows the widgets as plain QWidgets, a new kind needs a branch in make()
 * and its name in the data list.
 */
#include "support/test_main.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/home/parts/driving_block.h"
#include "src/library/parts/chapter_card.h"
#include "src/profile/parts/profile_rows.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/schedule/calendar/parts/calendar_cells.h"
#include "src/school/parts/school_banner.h"
#include "src/shared/theme.h"
#include "toolkit/timer_source.h"

#include <QVBoxLayout>

// The rows, cards and buttons that draw their own look on a TapArea: a real click taps once, the
// press shows while the button is down, and a press that leaves before the release taps nothing.
class TapSurfacesTest : public QObject
{
    Q_OBJECT
    int m_taps = 0;

    // Builds the surface named by `kind` and hands it `parent`. There is no branch for "exam
    // answer": it is what remains at the end, so a misspelt kind would quietly test an answer
    // tile.
    QWidget *make(const QString &kind, QWidget *parent)
    {
        const auto count = [this] { ++m_taps; };
        if (kind == QLatin1String("profile row"))
            return new ProfileTapRow(count, parent);
        if (kind == QLatin1String("chapter row")) {
            auto *row = new ChapterRow(parent);
            // This row reports its tap by a signal, whereas the other kinds are given the callback
            // directly.
            connect(row, &ChapterRow::clicked, this, count);
            return row;
        }
        if (kind == QLatin1String("calendar bar button"))
            return new CalendarBarButton(Icons::rounded(0xE8B8), QStringLiteral("Настройки"), count, parent);
        if (kind == QLatin1String("school banner")) {
            const DrivingSchool school = DrivingSchool::fromJson({{"id", 3}, {"title", "Старт"}});
            return new SchoolBanner(school, 2, nullptr, count, parent);
        }
        if (kind == QLatin1String("calendar day"))
            return new CalendarCell(54, 1, 0, 2, QDate::currentDate().addDays(3), count, false, parent);
        if (kind == QLatin1String("driving card"))
            return new DrivingCard(QColor(Qt::white), 2, new QWidget, QStringLiteral("Вождение"), QStringLiteral("Завтра"),
                                   count, {}, parent);
        auto *answer = new ExamAnswerTile(0, parent);
        answer->set(QStringLiteral("Ответ"), AnswerLook::Plain, true, QString(), std::nullopt, false);
        answer->setOnTap(count);
        return answer;
    }

private slots:
    void initTestCase()
    {
        TimerSource::useManual();
        Theme::instance()->setAnimated(false);
    }

    void clickTapsAndThePressShows_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"profile row", "chapter row", "calendar bar button", "calendar day", "school banner", "driving card", "exam answer"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void clickTapsAndThePressShows()
    {
        QFETCH(QString, kind);
        // The rows run on the same test object, so the count left by the previous row has to go.
        m_taps = 0;
        QWidget window;
        window.resize(400, 200);
        auto *column = new QVBoxLayout(&window);
        QWidget *surface = make(kind, &window);
        surface->setMinimumHeight(60);
        column->addWidget(surface);
        column->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint centre = surface->rect().center();
        // The colour is read 3 px below the top edge at half width, away from the centre where the
        // mouse acts.
        const QPoint probe(surface->width() / 2, 3);
        // Over it first, so hover looks the same before and after the click.
        QTest::mouseMove(surface, centre);
        QCoreApplication::processEvents();
        const QColor up = surface->grab().toImage().pixelColor(probe);

        QTest::mousePress(surface, Qt::LeftButton, {}, centre);
        // The press alone must not count: the tap belongs to the release.
        QCOMPARE(m_taps, 0);
        QVERIFY2(surface->grab().toImage().pixelColor(probe) != up, "the press does not show");
        QTest::mouseRelease(surface, Qt::LeftButton, {}, centre);
        QCOMPARE(m_taps, 1);
        // The pressed look has to go again, back to exactly the hovered colour taken before the
        // click.
        QCOMPARE(surface->grab().toImage().pixelColor(probe), up);

        // Pressed, then released outside: no tap.
        QTest::mousePress(surface, Qt::LeftButton, {}, centre);
        // The point is in the surface's own coordinates, 20 px past its right and bottom edges.
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(surface->width() + 20, surface->height() + 20));
        // The 1 is still the tap of the first click; a tap from this second press would make it 2.
        QCOMPARE(m_taps, 1);
    }
};

VELORA_TEST_MAIN(TapSurfacesTest)
#include "tst_tap_surfaces.moc"
