// The conversation's input: plain text that grows up to four lines as it is typed; Enter sends,
// Shift+Enter starts a new line. Offers the line-edit calls the conversation uses.
#pragma once

#include <QPlainTextEdit>

class ChatInputField : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 4;
    static constexpr int kMinHeight = 44;

    explicit ChatInputField(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    // At the cursor, as typing would (the length limit holds).
    void insert(const QString &text);
    void setCursorPosition(int position);
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

signals:
    void textEdited(const QString &text);
    // Enter without Shift.
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();
    QString limited(const QString &text) const;

    int m_maxLength = 32767;
};
