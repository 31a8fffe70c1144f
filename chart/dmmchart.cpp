#include "dmmchart.h"
