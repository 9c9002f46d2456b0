#include "DocumentoImpreso.h"
