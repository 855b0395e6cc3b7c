/*
 * Runs the whole application against a fake service, takes a picture of its window and requires a
 * contrast of at least 4.5 to 1 between small texts and their background. One test visits several
 * pages and measures one named widget on each; the other measures all tab labels on the start
 * page. Both run in the light and the dark theme. Theme, stored sign-in and service answers are
 * set before the application is created, and init() and cleanup() keep these from leaking between
 * rows.
 */
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>

// The small texts on the app bar, in its controls and on the tab bar read as body text in both themes.
class TestAppBarText : public QObject
{
    Q_OBJECT
    FakeService m_service;
    std::unique_ptr<VeloraApp> m_app;

    static void settle()
    {
        // Handling one event can post further ones, so a few passes are made instead of one.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Stores a token and a profile, the latter as JSON text. It has to run before the application
    // is created for it to start signed in.
    static void signIn()
    {
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("secret"));
        const QJsonObject profile{{"id", 5}, {"name", "Иван Петров"}, {"image", ""}, {"email", "ivan@velora.local"}, {"permission_level", 0}};
        store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
    }
    // An exam with three questions, none of them answered yet. Its id is the 101 in the path that
    // the exam rows open.
    static QJsonObject run()
    {
        QJsonArray issues;
        for (int id = 1; id <= 3; ++id)
            issues.append(QJsonObject{{"id", id}, {"title", QStringLiteral("Вопрос %1").arg(id)}, {"comment", ""}, {"order", id},
                                      {"answers", QJsonArray{"Да", "Нет"}}, {"correct_answers", QJsonArray{0}},
                                      {"has_multiple_answers", false}, {"images", QJsonArray()}, {"answered", QJsonArray()},
                                      {"bookmarked", false}, {"comments_count", 0}, {"sets", QJsonArray()}});
        return QJsonObject{{"exam", QJsonObject{{"id", "101"}, {"title", "Тема"}, {"type", "theme"}, {"max_fails", 2}, {"time", 20}}},
                           {"issues", issues}};
    }

private slots:
    void init()
    {
        store_fixture::reset();
        m_service.clear();
        TimerSource::useManual();
        Theme::instance()->setAnimated(false);
    }
    void cleanup()
    {
        // The application goes first, so that it does not live on into the switch to real timers
        // and the light theme.
        m_app.reset();
        TimerSource::useReal();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void smallTextsOnTheAppBarReadAsBodyText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("typed");
        // Each widget gets a row per theme. The theme has no column: the test reads it from the
        // end of the row's name, so each name must end in "light" or "dark".
        for (bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("sign in, %s", theme) << "/" << false << "homeLogin" << QString();
            QTest::addRow("exam clock, %s", theme) << "/start/101" << true << "examTimerText" << QString();
            QTest::addRow("exam counter, %s", theme) << "/start/101" << true << "examCounter" << QString();
            QTest::addRow("battle leaders, %s", theme) << "/quiz_battle" << true << "leadersButton" << QString();
            QTest::addRow("battle energy, %s", theme) << "/quiz_battle" << true << "energyButton" << QString();
            // The only row that types something, so that entered text is what gets measured.
            QTest::addRow("chat search, %s", theme) << "/messages/search" << true << "chatSearchField" << "Иван";
        }
    }
    void smallTextsOnTheAppBarReadAsBodyText()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(QString, widget);
        QFETCH(QString, typed);
        const bool dark = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("dark"));
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        if (signedIn)
            signIn();
        // Both answers are registered for every row; only the exam and battle pages have a use for
        // them.
        m_service.onResponse("GET", "/api/mobile/v2/start/101", FakeResponse::json(run()));
        m_service.onJson("GET", "/api/mobile/v2/quiz_battle", {{"energy", 3}});
        m_app = std::make_unique<VeloraApp>(nullptr, "/");
        m_app->resize(1000, 700);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        settle();
        // The application already starts at "/", so only other pages are pushed, after the start
        // page has settled.
        if (path != QLatin1String("/"))
            m_app->router()->push(path);
        QWidget *target = nullptr;
        // The assignment inside the condition repeats the search on each try, until the widget
        // exists and is visible. The pointer serves for typing only; measuring looks the widget up
        // again.
        QTRY_VERIFY((target = m_app->findChild<QWidget *>(widget)) && target->isVisible());
        if (!typed.isEmpty()) {
            auto *field = qobject_cast<QLineEdit *>(target);
            QVERIFY(field);
            field->setText(typed);
        }
        // The page may be built again and a counter may still be loading: measure until it holds.
        QRgb background = 0;
        // Kept outside the lambda so that the last measurement is still there for the failure
        // message.
        qreal best = 0;
        const auto measure = [&] {
            QWidget *shown = m_app->findChild<QWidget *>(widget);
            // A missing or hidden widget means the page is being rebuilt, so the wait goes on.
            if (!shown || !shown->isVisible())
                return false;
            const QImage shot = m_app->grab().toImage();
            // The picture shows the whole window, so the widget's position is converted to window
            // coordinates.
            best = contrast::textContrast(shot, QRect(shown->mapTo(m_app.get(), QPoint(0, 0)), shown->size()), &background);
            return best >= 4.5;
        };
        (void)QTest::qWaitFor(measure, 2000);
        // The result of the wait is ignored and the ratio checked instead, so a failure reports
        // the measured contrast and the background colour.
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: white text at %2:1 on %3").arg(widget).arg(best, 0, 'f', 2)
                                             .arg(QColor(background).name())));
    }

    // The tab bar's labels, the chosen one in the accent and the others in grey.
    void tabLabelsReadAsBodyText_data()
    {
        // Qt Test needs a column before rows can be added. The value is never fetched; the row's
        // name selects the theme.
        QTest::addColumn<int>("unused");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 0;
    }
    void tabLabelsReadAsBodyText()
    {
        Theme::instance()->setMode(QTest::currentDataTag() == QByteArray("dark") ? Theme::Mode::Dark : Theme::Mode::Light);
        m_app = std::make_unique<VeloraApp>(nullptr, "/");
        m_app->resize(1000, 700);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        settle();
        QList<QWidget *> tabs;
        // With two or more tabs, at least one label besides the chosen one is measured too.
        QTRY_VERIFY((tabs = m_app->findChildren<QWidget *>(QStringLiteral("tabItem"))).size() >= 2);
        const QImage shot = m_app->grab().toImage();
        for (QWidget *tab : tabs) {
            QRgb background = 0;
            const qreal best = contrast::textContrast(shot, QRect(tab->mapTo(m_app.get(), QPoint(0, 0)), tab->size()), &background);
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2:1 on %3").arg(tab->accessibleName()).arg(best, 0, 'f', 2)
                                                 .arg(QColor(background).name())));
        }
    }
};

VELORA_TEST_MAIN(TestAppBarText)
#include "tst_app_bar_text.moc"
