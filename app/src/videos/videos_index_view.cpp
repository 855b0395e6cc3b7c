#include "src/videos/videos_index_view.h"

VideosIndexView::VideosIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Видеоуроки"), parent)
{}
