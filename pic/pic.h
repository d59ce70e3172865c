// The image file library: everything a caller or a format driver uses.
#pragma once

#include "PicAttributeTable.h"
#include "PicBase.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicFile.h"
#include "PicFormat.h"
#include "PicImage.h"
#include "PicLegacy.h"
#include "PicLineStage.h"
#include "PicMemoryFileStream.h"
#include "PicSizeCheck.h"
