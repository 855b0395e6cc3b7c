// One tile of the home page's grid: title, progress figure, icon; fades in after its delay.
#pragma once

#include "src/home/parts/home_rules.h"
#include "src/shared/tap_area.h"

#include <QWidget>

class QVariantAnimation;

class HomeTile : public TapArea
{
    Q_OBJECT
public:
    HomeTile(const HomeTileData &data, int index, QWidget *parent = nullptr);

    // Reads the progress and category values from the store again.
    void refresh();

    QString progressText() const { return m_progressText; } // "46%", or empty without a progress key
    qint64 categoryId() const { return m_categoryId; }      // the category whose icon is shown
    char32_t categoryIcon() const { return m_categoryIcon; } // 0 for the tiles with a picture
    bool fadeStarted() const { return m_fadeStarted; }
    qreal opacity() const { return m_opacity; }
    const HomeTileData &data() const { return m_data; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void open();

    HomeTileData m_data;
    QString m_progressText;
    qint64 m_categoryId = 0;
    char32_t m_categoryIcon = 0;
    bool m_fadeStarted = false;
    qreal m_opacity = 0;
    QVariantAnimation *m_fade;
};

// Pushes `path` through the router serving `from` (the global navigation in client tests).
void homePush(const QWidget *from, const QString &path);
