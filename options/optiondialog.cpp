#include "optiondialog.h"
