#include "reports/statistics.h"
