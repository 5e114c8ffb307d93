#include "core/errors/GFrameworkErrorTexts.h"

#include "core/errors/GFrameworkErrors.h"

const char kDefaultSupportAddress[] = ZZ_SUPPORT_ADDRESS;

const GStringTableEntry kFrameworkErrorTexts[] = {ZZ_FRAMEWORK_ERRORS(ZZ_ERROR_TEXT_ENTRY)};

const int32_t kFrameworkErrorTextCount =
    static_cast<int32_t>(sizeof(kFrameworkErrorTexts) / sizeof(kFrameworkErrorTexts[0]));
