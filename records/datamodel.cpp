#include "datamodel.h"
