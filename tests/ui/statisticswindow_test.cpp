#include "uitest.h"
