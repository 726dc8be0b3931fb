// The GDI subset in one include, as drawing code written for Windows expects
// from <windows.h>: objects, device contexts, drawing, bitmaps and DIBs,
// text, icons and image lists, the system look and printing.
#pragma once

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/image_list.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/system_look.h"
#include "platform/gdi/text.h"
