#include "toolkit/toolkit_words.h"

#include <QtGlobal>

namespace led {

namespace {

ToolkitWords g_words;
bool g_set = false;

}  // namespace

void SetToolkitWords(const ToolkitWords& words)
{
    g_words = words;
    g_set = true;
}

const ToolkitWords& UsedToolkitWords()
{
    Q_ASSERT(g_set);
    return g_words;
}

}  // namespace led
