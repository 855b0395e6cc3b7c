// One lesson video of the list: its preview with the title, a "Новое!" corner for unwatched ones.
#pragma once

#include "src/classes/library_records.h"
#include "src/shared/tap_area.h"

#include <QWidget>
#include <memory>

class NetworkImage;

class VideoBlockView : public TapArea
{
    Q_OBJECT
public:
    // The record is shared with the list, which sees the watched flag a tap sets.
    explicit VideoBlockView(std::shared_ptr<OsvVideo> video, QWidget *parent = nullptr);

    const OsvVideo &video() const { return *m_video; }
    bool showsBanner() const;
    NetworkImage *image() const { return m_image; }

    // What a tap does.
    void open();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 3; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<OsvVideo> m_video;
    NetworkImage *m_image = nullptr;
    QWidget *m_front = nullptr; // the dark layer, the title and the banner
};
