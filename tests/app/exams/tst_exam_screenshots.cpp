/*
 * Opens the app window on a running dev service, goes through one exam step by step and writes an
 * image per step and theme. initTestCase() starts the service and makes the folder before any row
 * runs; each row then resets the store, signs in and sets the theme before its window exists. The
 * steps in screens() share that window, so their order matters: each shot shows what the steps
 * before it left behind.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/exams/exam_runner.h"
#include "src/exams/exam_view.h"
#include "src/exams/parts/exam_settings_button.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/dev_service_process.h"
#include "support/store_fixture.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QDir>
#include <QJsonDocument>

// Renders the exam runner against the dev service in both themes into the build folder
// (screenshots/exams), for a person to look at; each shot must show its content.
class TestExamScreenshots : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    QString m_dir;

    void save(QWidget *w, const QString &name, bool dark)
    {
        QVERIFY(w->grab().save(m_dir + "/" + name + (dark ? "-dark" : "-light") + ".png"));
    }
    static void signIn()
    {
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("dev-token-102"));
        const QJsonObject profile{{"id", 102}, {"name", "Ученик"}, {"permission_level", 0}};
        // The profile is stored as compact JSON text, not as an object.
        store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // A colour change still under way would be caught half done by grab(), so theme changes
        // take effect at once.
        Theme::instance()->setAnimated(false);
        m_dir = QCoreApplication::applicationDirPath() + "/../screenshots/exams";
        QDir().mkpath(m_dir);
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
        store_fixture::reset();
        signIn();
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        AppWindow app;
        app.open("/testings", {1000, 800}, AppWindow::Settle::exposed);
        app->router()->push("/start/101");
        // The cast stays null until the router shows the exam page. The questions get a longer
        // wait of their own, because they come from a separate process.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ExamView *>(app->router()->currentPage()), 3000);
        auto *view = qobject_cast<ExamView *>(app->router()->currentPage());
        QTRY_VERIFY_WITH_TIMEOUT(!view->runner()->issues().isEmpty(), 5000);
        QTest::qWait(800);
        save(app.get(), "first-question", dark);

        view->runner()->onAnswer(0);
        QTest::qWait(600);
        save(app.get(), "answered", dark);

        QVERIFY(view->settingsButton());
        view->settingsButton()->openModal();
        QTest::qWait(600);
        save(app.get(), "settings", dark);
        // The sheet has to go, and get time to close, before the next page is opened, or it could
        // still cover the last shot.
        Overlay::of(app.get())->popTopRoute();
        QTest::qWait(400);

        app->router()->push("/start/404");
        QTest::qWait(1200);
        save(app.get(), "not-found", dark);
    }
};

VELORA_TEST_MAIN(TestExamScreenshots)
#include "tst_exam_screenshots.moc"
