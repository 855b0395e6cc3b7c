// A code-entry field of single-digit cells: digits only, paste, a signal when all are filled.
#pragma once

#include <QString>
#include <QWidget>

class CodeField : public QWidget
{
    Q_OBJECT
public:
    explicit CodeField(int length, QWidget *parent = nullptr);

    int length() const { return m_length; }
    QString text() const { return m_text; }
    // Keeps the digits of `text` (whitespace and anything else dropped), up to length().
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Takes what typing or pasting `input` would add: its digits, as many as there is room for.
    void insert(const QString &input);

    static QString digitsOf(const QString &input);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void textChanged(const QString &text);
    // Every cell is filled (emitted again after a change fills them anew).
    void completed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void apply(const QString &text);
    QRectF cellRect(int index) const;

    int m_length;
    QString m_text;
};
