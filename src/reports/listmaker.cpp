#include "reports/listmaker.h"
