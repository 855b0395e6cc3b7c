// The text of a field, owned by the screen so that it outlives the field's widgets.
#pragma once

#include <QObject>
#include <QString>

class TextEditingController : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingController(QObject *parent = nullptr) : QObject(parent) {}
    explicit TextEditingController(const QString &text, QObject *parent = nullptr) : QObject(parent), m_text(text) {}

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged(m_text);
    }
    void clear() { setText({}); }

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};
