// The usual includes of the older code in one: run-time classes, exceptions,
// CString and the string table, collections, files, archives, CTime, worker
// threads and the headless user-interface hooks.
#pragma once

#include "platform/mfc/archive.h"
#include "platform/mfc/archive_exception.h"
#include "platform/mfc/array.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_exception.h"
#include "platform/mfc/file_find.h"
#include "platform/mfc/list.h"
#include "platform/mfc/map.h"
#include "platform/mfc/mem_file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/mfc_time.h"
#include "platform/mfc/object.h"
#include "platform/mfc/position.h"
#include "platform/mfc/stdio_file.h"
#include "platform/mfc/string_table.h"
#include "platform/mfc/thread.h"
#include "platform/mfc/tree_ctrl.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/mfc/window_messages.h"
