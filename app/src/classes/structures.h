// Every shared record of the common module in one include.
#pragma once

#include "src/classes/exam_records.h"
#include "src/classes/library_records.h"
#include "src/classes/schedule_records.h"
#include "src/classes/school_records.h"
#include "src/profile/classes/profile.h"
