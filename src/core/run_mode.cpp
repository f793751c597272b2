#include "app_if.h"

int sUserRunMode = 0;
