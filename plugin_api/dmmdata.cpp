#include "dmmdata.h"
