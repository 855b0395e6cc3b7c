// The small spinner with a caption that screens show while they load.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class Spinner;
class TextLabel;

class LoadingIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingIndicator(std::optional<QColor> color = std::nullopt, const QString &caption = QStringLiteral("Загрузка"),
                              QWidget *parent = nullptr);
    QString caption() const;
    QColor color() const;

private:
    std::optional<QColor> m_color;
    TextLabel *m_caption;
};
