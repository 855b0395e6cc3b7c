/*
 * Feeds a CodeField with typed, pasted and deleted characters and checks the text it keeps and how
 * often it reports completion. Input reaches the field as key events, and the completion signal is
 * spied on from before the first key. The events are handled synchronously, so results are
 * compared without waiting.
 */
#include "support/test_main.h"

#include "toolkit/code_field.h"

#include <QClipboard>
#include <QSignalSpy>

namespace {
// Key presses carrying any text, also beyond Latin-1.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0 and the character travels only in the text, so the field has to judge
        // the text and not the key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}
} // namespace

class CodeFieldTest : public QObject
{
    Q_OBJECT
private slots:
    void onlyDigitsGetIn_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("completions");
        QTest::newRow("four digits") << 4 << "1234" << "1234" << 1;
        QTest::newRow("letters and spaces dropped") << 4 << "1 a2-3\t4" << "1234" << 1;
        // Once the four cells are full, the 5 and 6 change nothing and must not report completion
        // a second time.
        QTest::newRow("extra digits ignored") << 4 << "123456" << "1234" << 1;
        QTest::newRow("short") << 6 << "12 3" << "123" << 0;
        // QChar::isDigit() accepts these Arabic-Indic digits too, so the field needs a narrower
        // test for 0 to 9. Two cells stay empty, hence no completion.
        QTest::newRow("non-ascii digits dropped") << 4 << "١٢12" << "12" << 0;
    }

    void onlyDigitsGetIn()
    {
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, completions);
        CodeField field(length);
        QSignalSpy completed(&field, &CodeField::completed);
        type(&field, typed);
        QCOMPARE(field.text(), text);
        QCOMPARE(completed.size(), completions);
        if (completions)
            QCOMPARE(completed.first().first().toString(), text);
    }

    void pasteFillsTheCells()
    {
        CodeField field(6);
        QSignalSpy completed(&field, &CodeField::completed);
        // Spaces must go before the text is cut to length: the first six characters here hold only
        // four digits.
        QApplication::clipboard()->setText(QStringLiteral(" 12 34 56 "));
        QTest::keySequence(&field, QKeySequence::Paste);
        QCOMPARE(field.text(), QStringLiteral("123456"));
        QCOMPARE(completed.size(), 1);
    }

    void backspaceUndoesAndRefillingCompletesAgain()
    {
        CodeField field(4);
        QSignalSpy completed(&field, &CodeField::completed);
        QTest::keyClicks(&field, "1234");
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QStringLiteral("123"));
        QTest::keyClicks(&field, "9");
        QCOMPARE(field.text(), QStringLiteral("1239"));
        // One completion for 1234 and another for 1239, as removing a digit makes the field
        // incomplete again.
        QCOMPARE(completed.size(), 2);
    }

    void disabledFieldTakesNothing()
    {
        CodeField field(4);
        QTest::keyClicks(&field, "12");
        field.setEnabled(false);
        type(&field, "34");
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QStringLiteral("12"));
    }
};

VELORA_TEST_MAIN(CodeFieldTest)
#include "tst_code_field.moc"
