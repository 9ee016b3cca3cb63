#include "scan/dirwalker.h"

#include <gtest/gtest.h>
