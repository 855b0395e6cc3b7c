/*
 * A plain text input that fits its height to its content and keeps to a length limit. Typed keys,
 * pastes and insert() end in textChanged, whose handler trims overlong text, refits the height and
 * emits textEdited. Inserted and pasted text is also cut beforehand by limited(), so existing text
 * is not pushed out at the end.
 */
#include "src/messages/parts/chat_input_field.h"

#include "src/shared/tap_area.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>

ChatInputField::ChatInputField(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(10);
    new FocusRing(this, 10);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString now = toPlainText();
        if (now.size() > m_maxLength) {
            QTextCursor cursor = textCursor();
            const int at = std::min(cursor.position(), m_maxLength);
            // Without the blocker, setPlainText would enter this handler again. It also resets the
            // cursor, hence the saved position, capped to the new length.
            const QSignalBlocker block(this);
            setPlainText(now.left(m_maxLength));
            cursor = textCursor();
            cursor.setPosition(at);
            setTextCursor(cursor);
        }
        fitHeight();
        emit textEdited(toPlainText());
    });
    fitHeight();
}

QString ChatInputField::limited(const QString &text) const
{
    // A selection is about to be replaced, so its length counts as free: limit 512, 510 present
    // and 3 selected leave room for 5. A full field leaves 0.
    const int room = std::max(0, m_maxLength - int(toPlainText().size()) + int(textCursor().selectedText().size()));
    return text.left(room);
}

void ChatInputField::setText(const QString &text)
{
    // Equal text returns early, which keeps the cursor where it is.
    if (text == toPlainText())
        return;
    setPlainText(text.left(m_maxLength));
    moveCursor(QTextCursor::End);
}

void ChatInputField::insert(const QString &text) { insertPlainText(limited(text)); }

void ChatInputField::setCursorPosition(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, int(toPlainText().size())));
    setTextCursor(cursor);
}

void ChatInputField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The key is consumed even when read-only. The new line goes through insert(), so it counts
    // towards the limit.
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        if (!isReadOnly())
            insert(QStringLiteral("\n"));
        return;
    }
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        emit returnPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ChatInputField::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insert(source->text());
}

void ChatInputField::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so lines are wrapped to the new width before they are counted.
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void ChatInputField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void ChatInputField::fitHeight()
{
    // The plain text layout counts its size in lines.
    const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()), 1, kMaxLines);
    // With a line spacing of 18, three lines give 54 + 20 + 4 = 78; one gives 42 and is raised to
    // 44.
    const int height = std::max(kMinHeight, lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 4);
    // setFixedHeight causes another resizeEvent, which calls back here; the comparison ends that
    // loop.
    if (height != this->height())
        setFixedHeight(height);
}
