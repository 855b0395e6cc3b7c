#include "src/videos/video_view.h"

VideoView::VideoView(const std::optional<QString> &videoId, const std::optional<QString> &studyVideoId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Видеоурок"), parent), m_videoId(videoId), m_studyVideoId(studyVideoId)
{}
