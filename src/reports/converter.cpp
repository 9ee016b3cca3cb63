#include "reports/converter.h"
