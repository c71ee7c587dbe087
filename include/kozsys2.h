// The framework: everything an application uses, the companion included.
#pragma once

#include <kozsys1.h>

#include "frame/library.h"
#include "frame/shared_folder.h"
#include "resource/compression.h"
#include "resource/resource_check.h"
#include "resource/resource_file.h"
#include "spell/dict_builder.h"
#include "spell/spell.h"
#include "system/clipboard.h"
#include "system/disk.h"
#include "system/file.h"
#include "system/path.h"
#include "system/plugin.h"
#include "system/plugin_interface.h"
#include "system/preference_file.h"
#include "system/time.h"
#include "text/command_parse.h"
#include "text/parse.h"
#include "text/query.h"
#include "text/rtf_picture.h"
#include "text/rtf_reader.h"
#include "text/rtf_writer.h"
#include "text/tagged_file_parse.h"
#include "text/token.h"
#include "windows/tracking_rect.h"
