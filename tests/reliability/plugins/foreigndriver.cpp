#include "foreigndriver.h"
