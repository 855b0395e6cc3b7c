#include "toolkit/text_controller.h"
