#include "Language.h"

#include <atomic>

namespace {
std::atomic<int> g_language{LANGID_ENGLISH};
}

void SetUiLanguage(int nLangId) {
    g_language = nLangId == LANGID_CHINESE ? LANGID_CHINESE : LANGID_ENGLISH;
}

int GetUiLanguage() {
    return g_language;
}
