/*
 * Drives a real app window through the library's pages and two pop-ups and saves a grab of each
 * stop. The service and the output folder are set up once and shared. The data rows then run the
 * whole tour twice, light and dark, each with its own window. Within a tour the order matters: the
 * pop-up of a sign is opened from the last page pushed, and it is popped before the rule's pop-up
 * opens.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/pdd_content_modal/pdd_content_modal.h"
#include "src/shared/theme.h"
#include "support/store_fixture.h"
#include "theory_fixture.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QDir>

// Renders the library's screens in both themes into the build folder (screenshots/library),
// for a person to look at; each shot must show its content.
class TestLibraryScreenshots : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    QString m_dir;

    // The theme goes into the file name: "hub" with dark set gives hub-dark.png. A failed write
    // fails the test but returns only from this helper, so the later shots are still attempted.
    void save(QWidget *w, const QString &name, bool dark)
    {
        QVERIFY(w->grab().save(m_dir + "/" + name + (dark ? "-dark" : "-light") + ".png"));
    }

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        theory_fixture::serve(*m_service);
        Theme::instance()->setAnimated(false);
        // Built from the executable's folder, so the working directory does not change where the
        // shots land.
        m_dir = QCoreApplication::applicationDirPath() + "/../screenshots/library";
        QDir().mkpath(m_dir);
        store_fixture::reset();
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screens()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        AppWindow app;
        app.open("/library", {1000, 800}, AppWindow::Settle::exposed);
        QTest::qWait(300);
        save(app.get(), "hub", dark);

        const QList<std::pair<QString, QString>> pages{
            {"/library/rules", "rules"},
            {"/library/rules/1", "rules-chapter"},
            {"/library/signs-and-marks", "signs-and-marks"},
            {"/library/signs-and-marks/signs/3", "signs-chapter"},
            {"/library/signs-and-marks/marks/1", "marks-chapter"},
        };
        for (const auto &[path, name] : pages) {
            app->router()->push(path);
            QTest::qWait(800);
            // Checked before the grab, so a refused or redirected push cannot leave a shot of
            // another page under this name.
            QCOMPARE(app->router()->currentPath(), path);
            save(app.get(), name, dark);
        }

        // A sign chip of the marking chapter opens its pop-up over the page.
        HtmlContent *text = nullptr;
        // value(0) yields an empty paragraph when there are none, so such a candidate is passed
        // over. The first match is kept.
        for (HtmlContent *candidate : app->router()->currentPage()->findChildren<HtmlContent *>())
            for (const html::Piece &p : candidate->paragraphs().value(0))
                if (p.kind == html::PieceKind::SignChip && !text)
                    text = candidate;
        QVERIFY(text);
        PddContentModal::open(text, "2.5", html::chipTarget(html::PieceKind::SignChip, false), true);
        QTest::qWait(1200);
        QVERIFY(Overlay::of(app.get())->topRoute()->findChild<PddContentModal *>());
        save(app.get(), "sign-pop-up", dark);
        Overlay::of(app.get())->popTopRoute();
        QTest::qWait(400);

        PddContentModal::open(app.get(), "6", html::chipTarget(html::PieceKind::RuleChip, false), true);
        QTest::qWait(800);
        auto tiles = Overlay::of(app.get())->topRoute()->findChildren<ExpandableTile *>();
        // Guards the at(1) below and requires at least three tiles in the pop-up.
        QVERIFY(tiles.size() > 2);
        tiles.at(1)->setExpanded(true);
        QTest::qWait(500);
        save(app.get(), "rule-pop-up", dark);
    }
};

VELORA_TEST_MAIN(TestLibraryScreenshots)
#include "tst_library_screenshots.moc"
