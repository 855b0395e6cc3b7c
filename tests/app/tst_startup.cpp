#include "src/startup.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"

#include <QWidget>

class StartupTest : public QObject
{
    Q_OBJECT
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
};

VELORA_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
