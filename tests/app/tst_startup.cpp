#include "src/main_with_tabs/velora_app.h"
#include "src/startup.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/updater.h"

#include <QMainWindow>
#include <QWidget>

namespace {
// How many requests had started when the program's root view was first painted.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(const LogCapture &log) : m_log(log) { qApp->installEventFilter(this); }
    int requestsAtFirstPaint = -1;
    QUrl updateFeedAtFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && requestsAtFirstPaint < 0 && watched->isWidgetType()) {
            for (QWidget *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
                if (qobject_cast<VeloraApp *>(w)) {
                    requestsAtFirstPaint = int(m_log.linesStartingWith(QStringLiteral("onRequest")).size());
                    updateFeedAtFirstPaint = DesktopUpdater::instance().feedURL();
                    break;
                }
        }
        return false;
    }

private:
    const LogCapture &m_log;
};
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
    FakeService m_service; // before the process's first request
private slots:
    // The file dialog of photo picking and Qt's other own texts speak the program's language.
    void qtsOwnTextsAreRussianFromTheStart_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("file dialog") << "QFileDialog" << "&Open" << "&Открыть";
        QTest::newRow("standard button") << "QPlatformTheme" << "Cancel" << "Отмена";
    }
    void qtsOwnTextsAreRussianFromTheStart()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        KeyValueStore::closeAll(); // the start opens the stores itself
        QWidget host; // never shown: the root view waits for the first frame
        QString error;
        QVERIFY2(startup::run(&host, &error), qPrintable(error));
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()), russian);
    }

    // The first page is on screen before its request and the update check start (their set-up
    // comes after that frame), and both still go.
    void theFirstPageIsPaintedBeforeItsRequestAndTheUpdateCheck()
    {
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{});
        KeyValueStore::closeAll();
        LogCapture log;
        FirstPaintProbe probe(log);
        QMainWindow host;
        host.resize(420, 760);
        host.show();
        QString error;
        QVERIFY2(startup::run(&host, &error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(probe.requestsAtFirstPaint >= 0);
        QCOMPARE(probe.requestsAtFirstPaint, 0);
        QVERIFY(probe.updateFeedAtFirstPaint.isEmpty());
        QTRY_VERIFY(!DesktopUpdater::instance().feedURL().isEmpty());
        QTRY_COMPARE(m_service.requestsTo(QStringLiteral("/api/mobile/v2/home")).size(), 1);
    }
};

VELORA_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
