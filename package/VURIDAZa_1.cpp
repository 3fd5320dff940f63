#include "package/VURIDAZa_1.h"
