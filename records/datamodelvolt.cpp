#include "datamodelvolt.h"
