#include "src/schedule/student/calendar_student_index.h"

CalendarStudentIndex::CalendarStudentIndex(GlobalKey<CalendarStudentIndex> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Вождение"), parent), m_key(key)
{
    m_key.attach(this);
}

CalendarStudentIndex::~CalendarStudentIndex() { m_key.detach(this); }

void CalendarStudentIndex::fetch()
{
    ++m_fetchCount;
}
