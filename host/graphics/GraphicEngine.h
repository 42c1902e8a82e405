#pragma once
// Everything of the 16-bit graphic engine in one include.
#include "AlphaTables.h"
#include "Blitters.h"
#include "Crop.h"
#include "GraphicOps.h"
#include "GraphicValidator.h"
#include "RecordBytes.h"
#include "RleEncoders.h"
#include "RunLength.h"
#include "Shapes.h"
