// One lesson video (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

#include <optional>

class VideoView : public PlaceholderPage
{
    Q_OBJECT
public:
    VideoView(const std::optional<QString> &videoId, const std::optional<QString> &studyVideoId, QWidget *parent = nullptr);
    std::optional<QString> videoId() const { return m_videoId; }
    std::optional<QString> studyVideoId() const { return m_studyVideoId; }

private:
    std::optional<QString> m_videoId;
    std::optional<QString> m_studyVideoId;
};
