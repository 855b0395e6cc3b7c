// The notice shown in place of a run that cannot be shown, with the way back.
#pragma once

#include <QWidget>

class PrimaryButton;

class ExamInavailable : public QWidget
{
    Q_OBJECT
public:
    ExamInavailable(const QString &id, bool forbidden, bool notFound, const QString &message, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    PrimaryButton *backButton() const { return m_back; }

    // The title and message for these values, first match wins.
    static QPair<QString, QString> texts(const QString &id, bool forbidden, bool notFound, const QString &message);

private:
    QString m_title;
    QString m_message;
    PrimaryButton *m_back;
};
