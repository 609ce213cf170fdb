// Built as a source of the pages layer: the platform lies below it.
#include "pages/page_reader.h"
#include "platform/platform.h"
