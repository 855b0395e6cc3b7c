#include "src/schools/school_external_view.h"

SchoolExternalView::SchoolExternalView(int schoolId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Автошкола"), parent), m_schoolId(schoolId)
{}
