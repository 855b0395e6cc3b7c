// The page shown for a path that no route matches.
#pragma once

#include <QWidget>

class NotFoundPage : public QWidget
{
    Q_OBJECT
public:
    explicit NotFoundPage(const QString &path, QWidget *parent = nullptr);
    QString path() const { return m_path; }

private:
    QString m_path;
};
